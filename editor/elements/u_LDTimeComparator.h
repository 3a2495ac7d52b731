#pragma once

#include "u_LDKindBase.h"

#include <QDateTime>

#include <array>
#include <functional>

// Passes while the controller's clock matches a date, a time of day, a set
// of week days or a combination of them. It does not test its condition in
// the rung: a word of its own runs every Interval seconds on a timer of its
// own, evaluates the condition and stores the result in a flag, which the
// rung reads.
class TLDTimeComparator : public TLDKind<TLDInput>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDTimeComparator"); }

    // Where "now" comes from: the limit and the date and time fields of a new
    // element, and the limit that replaces an unreadable one. Answers the
    // clock it replaces; an empty one puts the system clock back.
    using TClock = std::function<QDateTime()>;
    static TClock SetClock(TClock clock);
    static QDateTime Now();

    // A date and time as a day number: days since 1899-12-30 with the time
    // of day as the fraction (before that day the fraction counts forward
    // from the whole day, as the diagram files store it), and back.
    static double ToDayNumber(const QDateTime& dateTime);
    static QDateTime FromDayNumber(double dayNumber);
    // Days of the month of the year, leap years counted; 0 for a month
    // outside 1..12.
    static int DaysInMonth(int year, int month);

    QDateTime GetLimit() const { return FromDayNumber(limit_->Value()); }
    void SetLimit(const QDateTime& limit) { limit_->SetValue(ToDayNumber(limit)); }
    QString GetCompareType() const { return compareType_->Value(); }
    void SetCompareType(const QString& type) { compareType_->SetValue(type); }

    // The week days of Days: bit 2^day, 0 = Sunday ... 6 = Saturday.
    bool IsWeekDaySet(int day) const;
    void SetWeekDay(int day, bool on);

    // What the element compares, the first rule that applies: 1 the year is
    // used (a calendar period), 4 week days are set, 2 the month is used, 3
    // the day, 5 the hour, 6 the minute; 0 none of these.
    int GetMode() const;

    TDoubleProp& LimitProp() const { return *limit_; }
    TStrProp& CompareTypeProp() const { return *compareType_; }
    TIntProp& YearProp() const { return *fields_[0]; }
    TBoolProp& UseYearProp() const { return *uses_[0]; }
    TIntProp& MonthProp() const { return *fields_[1]; }
    TBoolProp& UseMonthProp() const { return *uses_[1]; }
    TIntProp& DayProp() const { return *fields_[2]; }
    TBoolProp& UseDayProp() const { return *uses_[2]; }
    TIntProp& HourProp() const { return *fields_[3]; }
    TBoolProp& UseHourProp() const { return *uses_[3]; }
    TIntProp& MinuteProp() const { return *fields_[4]; }
    TBoolProp& UseMinuteProp() const { return *uses_[4]; }
    TIntProp& SecondProp() const { return *fields_[5]; }
    TBoolProp& UseSecondProp() const { return *uses_[5]; }
    TIntProp& DaysProp() const { return *days_; }
    TStrProp& IntervalProp() const { return *interval_; }

    // Takes a timer (period Interval), a flag and six integer variables
    // (year, month, day, hour, minute, second, in this order); adds the INIT
    // lines that clear the flag, set the variables and run the handler once,
    // and the handler word OnTimer<t>, which stores the condition in the
    // flag and re-arms the timer. Answers "<f> FLAG? ".
    //
    // Refused with TGenerationError: a condition that is not one of the six,
    // an Interval that is not a positive decimal number (one without a
    // decimal point gets ".0", as every period of the program has one), a
    // used month outside 1..12 or day outside its month, and an ordered
    // condition in any mode but 1, whose fields would be compared one by one.
    // "<>" outside mode 1 is the "=" test negated; without hour and minute
    // the time of day is not compared; in mode 2 without the day the whole
    // month matches; mode 0 stores false.
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // The element base's load, then "compare" (empty: "<"), "limit" (not a
    // number: logged, and now), and the fields, use flags, "days" and
    // "interval", each left as it is when its option is absent or empty. A
    // field, use flag or "days" that is not an integer raises
    // ConversionError; a use flag is set by any integer but 0. Refused at
    // conversion, naming the option: a field in use that is absent, empty or
    // outside the frame's range (a new element's fields hold the time it was
    // made, which must not stand in for a file's), an absent or empty use
    // flag, "days" or "interval", and "days" beyond the seven week days.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDTimeComparator() = default;
    TLDTimeComparator(const TLDTimeComparator& prototype) = default;

    const char* CaptionKey() const override { return "IDS_40"; }
    // The comparators' stem: they share one numbering.
    QString NameStem() const override { return QStringLiteral("CMP"); }
    // The properties with the limit and the fields at now, condition "<".
    void CreateProperties() override;
    // Condition "=".
    void ControlCreate() override;
    // The prototype's condition; the limit and the fields stay at now.
    void CopyControlFrom(const TFlexControl& source) override;

  private:
    // The Interval as it goes into the program, or TGenerationError.
    QString ProgramInterval() const;
    void CheckDate() const;
    // The text between ": OnTimer<t>" and the flag's store.
    QString Condition(const std::array<QString, 6>& vars) const;
    QString TimePart(const std::array<QString, 6>& vars, const QString& condition) const;
    QString Period(const std::array<QString, 6>& vars) const;

    TDoubleProp* limit_ = nullptr;
    TStrProp* compareType_ = nullptr;
    std::array<TIntProp*, 6> fields_{};
    std::array<TBoolProp*, 6> uses_{};
    TIntProp* days_ = nullptr;
    TStrProp* interval_ = nullptr;
};
