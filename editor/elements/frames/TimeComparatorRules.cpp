/*
 * Open builds a state from stored flags and brings it within the rules; ClickUse and ClickWeekDay
 * then apply one click each. After every change UpdateEnabled works out enabled_ from uses_ and
 * the week days, so the use flags, the week days and the enabled flags never disagree.
 */
#include "TimeComparatorRules.h"

#include <algorithm>

TTimeComparatorRules TTimeComparatorRules::Open(const Fields& uses, const WeekDays& weekDays)
{
    TTimeComparatorRules rules;
    rules.uses_ = uses;
    rules.weekDays_ = weekDays;
    // On opening, set week days win over used date fields.
    if (rules.AnyWeekDay())
        rules.uses_[Year] = rules.uses_[Month] = rules.uses_[Day] = false;
    const auto first = std::find(rules.uses_.begin(), rules.uses_.end(), true);
    // Closing the run from the first used field fills up to the last one: year and hour used make
    // year to hour all used.
    if (first != rules.uses_.end())
        rules.CloseRunTo(int(first - rules.uses_.begin()));
    // Opening ends as a click on the year does.
    rules.weekDaysEnabled_ = !rules.uses_[Year] && !rules.uses_[Month];
    rules.UpdateEnabled();
    return rules;
}

bool TTimeComparatorRules::ClickUse(int field, bool used)
{
    if (field < 0 || field >= FieldCount)
        return false;
    // A refused click changes nothing, not even the enabled flags.
    if (!used && !IsRunEnd(field))
        return false;
    uses_[field] = used;
    if (used)
        CloseRunTo(field);
    else if (uses_[Year])
        std::fill(uses_.begin() + field + 1, uses_.end(), false);

    if (field == Year)
        weekDaysEnabled_ = !uses_[Year] && !uses_[Month];
    else if (field == Month || field == Day)
        weekDaysEnabled_ = !uses_[Year] && !uses_[Month] && !uses_[Day];
    if (!weekDaysEnabled_)
        weekDays_.fill(false);
    UpdateEnabled();
    return true;
}

void TTimeComparatorRules::ClickWeekDay(int day, bool set)
{
    if (day < 0 || day >= WeekDayCount)
        return;
    weekDays_[day] = set;
    if (AnyWeekDay())
        uses_[Year] = uses_[Month] = uses_[Day] = false;
    UpdateEnabled();
}

bool TTimeComparatorRules::IsRunEnd(int field) const
{
    // With month to minute used, day has month before it and hour after it, so it is no end; month
    // and minute are.
    const bool before = std::any_of(uses_.begin(), uses_.begin() + field, [](bool used) { return used; });
    const bool after = std::any_of(uses_.begin() + field + 1, uses_.end(), [](bool used) { return used; });
    return !(before && after);
}

QStringList TTimeComparatorRules::Conditions(int mode)
{
    // Any mode but 1 gives only the two conditions.
    if (mode == 1)
        return {QStringLiteral("<"),  QStringLiteral("="),  QStringLiteral(">"),
                QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral(">=")};
    return {QStringLiteral("="), QStringLiteral("<>")};
}

void TTimeComparatorRules::CloseRunTo(int field)
{
    const auto first = std::find(uses_.begin(), uses_.end(), true);
    const auto last = std::find(uses_.rbegin(), uses_.rend(), true);
    // With no field used there is no run to close.
    if (first == uses_.end())
        return;
    const int from = std::min(int(first - uses_.begin()), field);
    // rend() - last - 1 is the index of the last used field. With only hour used and field Month,
    // from is Month and to is Hour, so month, day and hour end up used.
    const int to = std::max(int(uses_.rend() - last) - 1, field);
    std::fill(uses_.begin() + from, uses_.begin() + to + 1, true);
}

void TTimeComparatorRules::UpdateEnabled()
{
    // A set week day makes the date fields unclickable.
    const bool date = !AnyWeekDay();
    enabled_[Year] = date;
    if (uses_[Year]) {
        // Each finer field follows the one before it: year and month used enable day, and leave
        // hour to second off.
        for (int field = Month; field < FieldCount; ++field)
            enabled_[field] = uses_[field - 1];
    } else {
        enabled_[Month] = enabled_[Day] = date;
        enabled_[Hour] = enabled_[Minute] = enabled_[Second] = true;
    }
}

bool TTimeComparatorRules::AnyWeekDay() const
{
    return std::any_of(weekDays_.begin(), weekDays_.end(), [](bool set) { return set; });
}
