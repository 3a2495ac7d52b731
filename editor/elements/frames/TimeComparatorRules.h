#pragma once

#include <QStringList>

#include <array>

// The rules that keep the time comparator's choices within what its code
// handles, free of any widget: which date and time fields are used, which
// week days are set, and which use boxes (with their value edits) and week
// day boxes can be clicked.
//
// - The used fields form one unbroken run in the order year, month, day,
//   hour, minute, second: using a field uses every field between it and the
//   run; only the first or the last field of the run can be cleared.
// - While the year is used each finer field can be clicked only while the
//   one before it is used; otherwise month to second can all be clicked.
// - Week days and the date fields (year, month, day) exclude each other: a
//   set week day clears the date fields and makes them unclickable; a used
//   date field clears the week days and makes them unclickable. A click on
//   the year tests only the year and the month for this.
class TTimeComparatorRules
{
  public:
    enum Field { Year, Month, Day, Hour, Minute, Second };
    static constexpr int FieldCount = 6;
    static constexpr int WeekDayCount = 7;
    using Fields = std::array<bool, FieldCount>;
    using WeekDays = std::array<bool, WeekDayCount>;

    // The state an element with these use flags and week days (0 = Sunday)
    // opens with: set week days clear the date fields, and a gap in the used
    // fields is closed.
    static TTimeComparatorRules Open(const Fields& uses, const WeekDays& weekDays);

    const Fields& Uses() const { return uses_; }
    const WeekDays& WeekDaysSet() const { return weekDays_; }
    // Whether the use box and the value edit of a field can be clicked.
    bool FieldEnabled(int field) const { return enabled_[field]; }
    bool WeekDaysEnabled() const { return weekDaysEnabled_; }

    // A click that uses or clears a field. Answers false, changing nothing,
    // when it would clear a field inside the run.
    bool ClickUse(int field, bool used);
    // A click that sets or clears a week day.
    void ClickWeekDay(int day, bool set);

    // Whether clearing the field keeps the run unbroken: no used field lies
    // both before and after it.
    bool IsRunEnd(int field) const;

    // The conditions the element can have in a mode (TLDTimeComparator's
    // GetMode): all six while the year is used (mode 1), else "=" and "<>".
    static QStringList Conditions(int mode);

    friend bool operator==(const TTimeComparatorRules&, const TTimeComparatorRules&) = default;

  private:
    // Uses every field between the field and the used fields on either side.
    void CloseRunTo(int field);
    void UpdateEnabled();
    bool AnyWeekDay() const;

    Fields uses_{};
    WeekDays weekDays_{};
    Fields enabled_{};
    bool weekDaysEnabled_ = true;
};
