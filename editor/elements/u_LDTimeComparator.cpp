/*
 * Builds the time comparator: a limit, a condition, six date and time fields each with a use flag,
 * a week-day mask and a timer interval, all held as properties and read from and written to
 * diagram options. GenerateCode refuses bad settings before it takes a timer, a flag and six
 * variables from the model. It then writes INIT lines and one handler word, whose body Condition
 * chooses by GetMode: Period compares whole UTC moments, while TimePart and the date and week-day
 * texts compare fields one by one. One static clock slot, shared by every element, supplies Now()
 * to new elements and to unreadable limits.
 */
#include "u_LDTimeComparator.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDComparator.h"
#include "u_LDKinds.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// 24 × 60 × 60 × 1000; divides a time of day into a day fraction and bounds the milliseconds read
// back.
constexpr qint64 kMsecsPerDay = 86400000;

// Field order of the properties, the options and the variables.
enum Field { Year, Month, Day, Hour, Minute, Second };
// Property names; lowercased, they are the option names ("year", "useyear").
const char* const kFieldNames[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

// The ranges of the option frame's fields, and how messages name them.
struct FieldRange
{
    const char* what;
    int32_t low;
    int32_t high;
};
// Indexed by Field. Load reads each field within these bounds, and CheckDate checks year, hour,
// minute and second against them; month and day have checks of their own.
const FieldRange kFieldRanges[6] = {{"year", 2000, 9999}, {"month", 1, 12},  {"day", 1, 31},
                                    {"hour", 0, 23},      {"minute", 0, 59}, {"second", 0, 59}};

// Seven week-day boxes: bits 0 (Sunday) to 6 (Saturday).
constexpr int32_t kAllWeekDays = 127;

// A function-local static, so every element shares it; it stays empty until SetClock installs a
// clock.
TLDTimeComparator::TClock& ClockSlot()
{
    static TLDTimeComparator::TClock clock;
    return clock;
}

const QDate& DayZero()
{
    // Day number 0; 1900-01-01 is day 2.
    static const QDate zero(1899, 12, 30);
    return zero;
}

// Every condition but "=" and "<>" orders the two sides.
bool IsOrdered(const QString& condition)
{
    return condition != QLatin1String("=") && condition != QLatin1String("<>");
}

} // namespace

TLDTimeComparator::TClock TLDTimeComparator::SetClock(TClock clock)
{
    // Moves the current clock out before installing the new one, so the caller can put it back
    // later.
    TClock previous = std::move(ClockSlot());
    ClockSlot() = std::move(clock);
    return previous;
}

QDateTime TLDTimeComparator::Now()
{
    // An empty std::function tests false, so then the system clock is used.
    return ClockSlot() ? ClockSlot()() : QDateTime::currentDateTime();
}

double TLDTimeComparator::ToDayNumber(const QDateTime& dateTime)
{
    const double days = double(DayZero().daysTo(dateTime.date()));
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    // 1900-01-01 06:00 gives 2 + 0.25 = 2.25; 1899-12-29 12:00 gives -1 - 0.5 = -1.5.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime TLDTimeComparator::FromDayNumber(double dayNumber)
{
    // NaN or an infinity maps to midnight of day zero.
    if (!std::isfinite(dayNumber))
        return QDateTime(DayZero(), QTime(0, 0));
    // QDate reaches far beyond any double that still carries a time of day.
    const double whole = std::clamp(std::trunc(dayNumber), -1.0e9, 1.0e9);
    qint64 days = qint64(whole);
    // The fraction is taken as an absolute value, so -1.5 gives day -1 at 43 200 000 ms (12:00),
    // the inverse of ToDayNumber.
    qint64 msecs = std::llround(std::fabs(dayNumber - std::trunc(dayNumber)) * double(kMsecsPerDay));
    // Rounding can reach a whole day (for example a fraction of 0.9999999999); the date then moves
    // one day away from day zero (forward when days is 0) and the time wraps to 0.
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        days += days < 0 ? -1 : 1;
    }
    return QDateTime(DayZero().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

int TLDTimeComparator::DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void TLDTimeComparator::CreateProperties()
{
    TLDKind::CreateProperties();
    // Limit and fields start at the moment the element is made.
    const QDateTime now = Now();
    const QDate date = now.date();
    const QTime time = now.time();
    const int values[6] = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    limit_ = &Props().Create<TDoubleProp>(QStringLiteral("Limit"), ToDayNumber(now));
    compareType_ = &Props().Create<TStrProp>(QStringLiteral("CompareType"), QStringLiteral("<"));
    for (int k = 0; k < 6; ++k) {
        const QString name = QString::fromLatin1(kFieldNames[k]);
        // fields_ and uses_ follow Field order; the use flags are named "useYear" and so on.
        fields_[k] = &Props().Create<TIntProp>(name, values[k]);
        uses_[k] = &Props().Create<TBoolProp>(QStringLiteral("use") + name, false);
    }
    days_ = &Props().Create<TIntProp>(QStringLiteral("Days"), 0);
    // Kept as text so that its exact decimal digits go into the program.
    interval_ = &Props().Create<TStrProp>(QStringLiteral("Interval"), QStringLiteral("0.1"));
}

void TLDTimeComparator::ControlCreate()
{
    TLDKind::ControlCreate();
    SetCompareType(QStringLiteral("="));
}

void TLDTimeComparator::CopyControlFrom(const TFlexControl& source)
{
    TLDKind::CopyControlFrom(source);
    // A source of another kind leaves the condition unchanged.
    if (const auto* prototype = dynamic_cast<const TLDTimeComparator*>(&source))
        SetCompareType(prototype->GetCompareType());
}

bool TLDTimeComparator::IsWeekDaySet(int day) const
{
    // A day outside 0..6 is simply not set; Days 65 (1 + 64) holds Sunday and Saturday.
    return day >= 0 && day <= 6 && (days_->Value() & (1 << day)) != 0;
}

void TLDTimeComparator::SetWeekDay(int day, bool on)
{
    if (day < 0 || day > 6)
        return;
    const int32_t bit = 1 << day;
    // Changes only that day's bit and keeps the others.
    days_->SetValue(on ? (days_->Value() | bit) : (days_->Value() & ~bit));
}

int TLDTimeComparator::GetMode() const
{
    // The order of the tests sets the priority: the year outranks week days, and week days outrank
    // the month. A used second without hour, minute, day, month or year gives mode 0.
    if (uses_[Year]->Value())
        return 1;
    if (days_->Value() != 0)
        return 4;
    if (uses_[Month]->Value())
        return 2;
    if (uses_[Day]->Value())
        return 3;
    if (uses_[Hour]->Value())
        return 5;
    if (uses_[Minute]->Value())
        return 6;
    return 0;
}

QString TLDTimeComparator::ProgramInterval() const
{
    const QString text = interval_->Value();
    // Split at the first point. Both parts must be non-empty runs of digits, so "1.", ".5", "-1"
    // and "1e3" are refused even where ParseDecimal accepts them. The value must also parse and be
    // above 0, so "0.0" is refused too.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    auto digits = [](const QString& part) {
        return !part.isEmpty() &&
               std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const std::optional<double> value = ParseDecimal(text);
    if (!digits(whole) || (point >= 0 && !digits(fraction)) || !value || *value <= 0.0)
        throw TGenerationError(FormatText(KindText("IDS_233"), {Elided(text), MessageName()}), this);
    CheckOptionRange(*value, 0.0, MaxTimerSeconds, QStringLiteral("interval"), *this);
    // "2" goes into the program as "2.0"; "0.25" stays as it is.
    return point < 0 ? text + QStringLiteral(".0") : text;
}

void TLDTimeComparator::CheckDate() const
{
    // CheckOptionFault raises a refusal noted at load. The mask and every use flag are checked
    // always, a field only while it is in use.
    CheckOptionFault(*days_);
    CheckOptionRange(days_->Value(), 0, kAllWeekDays, QStringLiteral("week-day mask"), *this);
    for (int k = 0; k < 6; ++k) {
        CheckOptionFault(*uses_[k]);
        if (uses_[k]->Value())
            CheckOptionFault(*fields_[k]);
    }
    // Month and day are left out here; they get their own messages below.
    for (const Field field : {Year, Hour, Minute, Second})
        if (uses_[field]->Value())
            CheckOptionRange(fields_[field]->Value(), kFieldRanges[field].low, kFieldRanges[field].high,
                             QString::fromLatin1(kFieldRanges[field].what), *this);
    const int month = fields_[Month]->Value();
    if (uses_[Month]->Value() && (month < 1 || month > 12))
        throw TGenerationError(FormatText(KindText("IDS_234"), {(long long)month, MessageName()}), this);
    if (!uses_[Day]->Value())
        return;
    // Without the month any day of some month; without the year February
    // has 29 days.
    int last = 31;
    // Day 30 with month 2 is refused: without the year, 2000 gives 29 days; with year 2023,
    // February has 28.
    if (uses_[Month]->Value())
        last = DaysInMonth(uses_[Year]->Value() ? fields_[Year]->Value() : 2000, month);
    const int day = fields_[Day]->Value();
    if (day < 1 || day > last)
        throw TGenerationError(FormatText(KindText("IDS_235"), {(long long)day, MessageName()}), this);
}

// The stack words read TIME? as leaving second, minute and hour, with the hour on top. With hour
// and minute, the three flags end up joined by AND. With the hour alone, minute and second are
// dropped, so a used second is not compared there.
QString TLDTimeComparator::TimePart(const std::array<QString, 6>& vars, const QString& ct) const
{
    const bool hour = uses_[Hour]->Value();
    const bool minute = uses_[Minute]->Value();
    const bool second = uses_[Second]->Value();
    const QString h = vars[Hour] + QStringLiteral("? ") + ct;
    const QString m = vars[Minute] + QStringLiteral("? ") + ct;
    const QString s = vars[Second] + QStringLiteral("? ") + ct;
    if (hour && minute)
        return QStringLiteral(" TIME? ") + h + QStringLiteral(" ROT ROT ") + m + QStringLiteral(" ROT ROT ") +
               (second ? s + QStringLiteral(" AND ") : QStringLiteral("DROP ")) + QStringLiteral(" AND ");
    if (hour)
        return QStringLiteral(" TIME? ") + h + QStringLiteral(" ROT ROT DROP DROP ");
    if (minute)
        return QStringLiteral(" TIME? DROP ") + m + QStringLiteral(" SWAP ") +
               (second ? s + QStringLiteral(" AND ") : QStringLiteral("DROP "));
    // No time of day: nothing to compare, and nothing left on the stack.
    return QString();
}

// Used in mode 1. With the second in use, now is compared with the exact moment the variables
// build, in >UTC order (second, minute, hour, year, month, day). Otherwise a start and an end
// moment span the smallest field in use: hour 14 gives 14:00:00 to 14:59:59 of that day.
QString TLDTimeComparator::Period(const std::array<QString, 6>& vars) const
{
    const QString ct = GetCompareType();
    auto v = [&](Field field) { return vars[field] + QStringLiteral("? "); };
    if (uses_[Second]->Value())
        return QStringLiteral(" UTC? ") + v(Second) + v(Minute) + v(Hour) + v(Year) + v(Month) + v(Day) +
               QStringLiteral(">UTC ") + ct;
    QString start;
    QString end;
    if (uses_[Minute]->Value()) {
        const QString rest = v(Minute) + v(Hour) + v(Year) + v(Month) + v(Day) + QStringLiteral(">UTC ");
        start = QStringLiteral("0 ") + rest;
        end = QStringLiteral("59 ") + rest;
    } else if (uses_[Hour]->Value()) {
        const QString rest = v(Hour) + v(Year) + v(Month) + v(Day) + QStringLiteral(">UTC ");
        start = QStringLiteral("0 0 ") + rest;
        end = QStringLiteral("59 59 ") + rest;
    } else if (uses_[Day]->Value()) {
        const QString rest = v(Year) + v(Month) + v(Day) + QStringLiteral(">UTC ");
        start = QStringLiteral("0 0 0 ") + rest;
        end = QStringLiteral("59 59 23 ") + rest;
    } else if (uses_[Month]->Value()) {
        const QString rest = v(Year) + v(Month);
        start = QStringLiteral("0 0 0 ") + rest + QStringLiteral("1 >UTC ");
        // The month's last day is fixed when the code is generated: February 2024 gives 29.
        end = QStringLiteral("59 59 23 ") + rest +
              QString::number(DaysInMonth(fields_[Year]->Value(), fields_[Month]->Value())) +
              QStringLiteral(" >UTC ");
    } else {
        start = QStringLiteral("0 0 0 ") + v(Year) + QStringLiteral("1 1 >UTC ");
        end = QStringLiteral("59 59 23 ") + v(Year) + QStringLiteral("12 31 >UTC ");
    }
    // For year 2024, "<" passes before 2024-01-01 00:00:00 and ">" after 2024-12-31 23:59:59; "="
    // passes inside that span and "<>" outside it.
    if (ct == QLatin1String("<") || ct == QLatin1String(">="))
        return QStringLiteral(" UTC? ") + start + ct;
    if (ct == QLatin1String(">") || ct == QLatin1String("<="))
        return QStringLiteral(" UTC? ") + end + ct;
    if (ct == QLatin1String("="))
        return QStringLiteral(" UTC? ") + start + QStringLiteral(">= UTC? ") + end +
               QStringLiteral("<= AND ");
    return QStringLiteral(" UTC? ") + start + QStringLiteral("< UTC? ") + end + QStringLiteral("> OR ");
}

QString TLDTimeComparator::Condition(const std::array<QString, 6>& vars) const
{
    // Mode 0 stores false whatever the condition.
    const int mode = GetMode();
    if (mode == 0)
        return QStringLiteral(" FALSE");
    if (mode == 1)
        return Period(vars);
    // Outside mode 1 the fields are compared one by one and joined by AND:
    // "<>" is therefore the "=" test negated, not each field unequal.
    const bool negated = GetCompareType() == QLatin1String("<>");
    const QString ct = negated ? QStringLiteral("=") : GetCompareType();
    const QString not_ = negated ? QStringLiteral(" NOT") : QString();
    const QString time = TimePart(vars, ct);
    if (mode == 4) {
        QString weekDays;
        bool first = true;
        // Every set day adds a test, with OR from the second one on; mask 65 gives " WDAY? 0 =
        // WDAY? 6 =  OR". CheckDate keeps the mask within 0..127, and mode 4 means it is not 0, so
        // at least one test is written.
        for (int d = 0; d <= 6; ++d) {
            if (!IsWeekDaySet(d))
                continue;
            weekDays += QStringLiteral(" WDAY? ") + QString::number(d) + QStringLiteral(" = ");
            if (!first)
                weekDays += QStringLiteral(" OR");
            first = false;
        }
        return time.isEmpty() ? weekDays : weekDays + time + not_ + QStringLiteral(" AND");
    }
    if (mode == 5 || mode == 6)
        return time + not_;
    // The words here read DATE? as leaving year, month and day, with the day on top; mode 3 keeps
    // only the day's flag.
    QString date;
    const QString day = vars[Day] + QStringLiteral("? ") + ct;
    const QString month = vars[Month] + QStringLiteral("? ") + ct;
    if (mode == 3)
        date = QStringLiteral(" DATE? ") + day + QStringLiteral(" ROT ROT DROP DROP ");
    else if (uses_[Day]->Value())
        date = QStringLiteral(" DATE? ") + day + QStringLiteral(" ROT ROT ") + month +
               QStringLiteral(" ROT ROT DROP AND ");
    else // the month alone: every day of it matches
        date = QStringLiteral(" DATE? DROP ") + month + QStringLiteral(" SWAP DROP ");
    return (time.isEmpty() ? date : date + time + QStringLiteral(" AND")) + not_;
}

QString TLDTimeComparator::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    const QString ct = GetCompareType();
    // Checks run before any resource is taken, so a refused element takes nothing from the model.
    if (!TLDAnalogComparator::AllCompareTypes().contains(ct))
        throw TGenerationError(FormatText(KindText("IDS_221"), {MessageName(), Elided(ct)}), this);
    const int mode = GetMode();
    const bool timeOfDay = uses_[Hour]->Value() || uses_[Minute]->Value();
    // Mode 1 compares whole moments and mode 0 stores false. Week days alone are always tested
    // with "=", so an ordered condition is let through there.
    const bool comparesFields = mode == 2 || mode == 3 || mode == 5 || mode == 6 || (mode == 4 && timeOfDay);
    if (comparesFields && IsOrdered(ct))
        throw TGenerationError(FormatText(KindText("IDS_237"), {MessageName(), Elided(ct)}), this);
    CheckOptionFault(*interval_);
    const QString interval = ProgramInterval();
    CheckDate();

    // The timer's period is the interval in seconds; ProgramInterval has already refused any text
    // ParseDecimal rejects.
    const int timer = TakeFreeIndex(model, TResourcePool::Timer, *this, float(*ParseDecimal(interval)));
    const QString flag =
        QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this)) + QStringLiteral(" FLAG");
    std::array<QString, 6> vars;
    // Six variables in Field order; a field that is not in use still takes one and is set to 0.
    for (QString& var : vars)
        var = QString::number(TakeFreeIndex(model, TResourcePool::Integer, *this)) + QStringLiteral(" VAR");

    const TPart init(TPartKind::pkInit);
    // The flag starts false, and each used field's value is stored in its variable (for example
    // "2024 9 VAR! ").
    commands.Add(QStringLiteral("0 ") + flag + QLatin1Char('!'), init);
    for (int k = 0; k < 6; ++k)
        commands.Add((uses_[k]->Value() ? QString::number(fields_[k]->Value()) : QStringLiteral("0")) +
                         QLatin1Char(' ') + vars[k] + QStringLiteral("! "),
                     init);
    const QString handler = QStringLiteral("OnTimer") + QString::number(timer);
    // With timer 3, flag 5 and interval "0.5" the definition reads ": OnTimer3 <condition> 5 FLAG!
    // 0.5 3 TIMER! OnTimer3 ;".
    commands.Add(QStringLiteral(": ") + handler + Condition(vars) + QLatin1Char(' ') + flag +
                     QStringLiteral("! ") + interval + QLatin1Char(' ') + QString::number(timer) +
                     QStringLiteral(" TIMER! ") + handler + QStringLiteral(" ;"),
                 TPart(TPartKind::pkDefinition));
    // The handler runs once in INIT, so the condition is evaluated and the timer armed before the
    // first period passes.
    commands.Add(QLatin1Char(' ') + handler, init);
    return flag + QStringLiteral("? ");
}

void TLDTimeComparator::LoadFromScheme(pugi::xml_node element)
{
    TLDKind::LoadFromScheme(element);
    const QString compare = Options().GetValue(QStringLiteral("compare"));
    // Any non-empty text stands here; GenerateCode refuses one that is not a known condition.
    SetCompareType(compare.isEmpty() ? QStringLiteral("<") : compare);

    const QString limit = Options().GetValue(QStringLiteral("limit"));
    // An unparsable or infinite limit is noted as unread and logged, and the limit is set to now.
    if (const std::optional<double> number = ParseDecimal(limit); number && std::isfinite(*number)) {
        limit_->SetValue(*number);
    } else {
        NoteUnreadOption(QStringLiteral("limit"), limit);
        WriteLog(NotANumberMessage(limit, NumberKind::Decimal));
        SetLimit(Now());
    }

    // An integer option that is no whole number ends the reading; an empty
    // or absent one leaves its property as it is (a new element's fields
    // hold the time it was made). Each text the frame could not have stored
    // is noted once every property is read, and refused at conversion where
    // it counts: a field while it is in use, a use flag, the week days and
    // the interval always.
    auto read = [this](const QString& option, int32_t low, int32_t high) {
        // Only a text that is no whole number stops the load; a value outside low..high is held
        // and refused later through NoteWholeFault.
        TWholeOption got = ReadWholeOption(Options(), option, low, high);
        if (!got.text.isEmpty() && !got.held)
            throw ConversionError(QStringLiteral("option \"%1\" holds \"%2\", which is no whole number")
                                      .arg(option, Elided(got.text))
                                      .toStdString());
        return got;
    };
    std::array<TWholeOption, 6> fields;
    std::array<TWholeOption, 6> uses;
    for (int k = 0; k < 6; ++k) {
        const QString name = QString::fromLatin1(kFieldNames[k]).toLower();
        fields[k] = read(name, kFieldRanges[k].low, kFieldRanges[k].high);
        if (fields[k].held)
            fields_[k]->SetValue(*fields[k].held);
        // Read over the whole 32-bit range, so any integer is held; the 0..1 bound applies only to
        // the refusal noted below.
        uses[k] = read(QStringLiteral("use") + name, std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max());
        if (uses[k].held)
            uses_[k]->SetValue(*uses[k].held != 0);
    }
    const TWholeOption days = read(QStringLiteral("days"), 0, kAllWeekDays);
    if (days.held)
        days_->SetValue(*days.held);
    // Kept as raw text; its form and range are checked only at generation.
    const QString interval = Options().GetValue(QStringLiteral("interval"));
    if (!interval.isEmpty())
        interval_->SetValue(interval);

    for (int k = 0; k < 6; ++k) {
        const QString name = QString::fromLatin1(kFieldNames[k]).toLower();
        NoteWholeFault(*fields_[k], name, QString::fromLatin1(kFieldRanges[k].what), fields[k],
                       kFieldRanges[k].low, kFieldRanges[k].high);
        // Any whole number but 0 sets a use flag; the frame writes 0 or 1.
        NoteWholeFault(*uses_[k], QStringLiteral("use") + name, QStringLiteral("use") + name, uses[k], 0, 1);
    }
    NoteWholeFault(*days_, QStringLiteral("days"), QStringLiteral("week-day mask"), days, 0, kAllWeekDays);
    // An absent or empty interval is noted with an empty text in its message.
    if (interval.isEmpty())
        NoteOptionFault(*interval_, QStringLiteral("interval"), interval, [](const TLDElement& element) {
            return FormatText(KindText("IDS_233"), {QString(), element.MessageName()});
        });
}

void TLDTimeComparator::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("compare"), GetCompareType());
    Options().Add(QStringLiteral("limit"), FormatGeneral(limit_->Value()));
    for (int k = 0; k < 6; ++k) {
        const QString name = QString::fromLatin1(kFieldNames[k]).toLower();
        // For a property under a noted fault, OptionText writes back the file's own text, so a
        // refused option is saved as it was read.
        Options().Add(name, OptionText(*fields_[k], QString::number(fields_[k]->Value())));
        Options().Add(QStringLiteral("use") + name, OptionText(*uses_[k], uses_[k]->GetText()));
    }
    Options().Add(QStringLiteral("days"), OptionText(*days_, QString::number(days_->Value())));
    Options().Add(QStringLiteral("interval"), OptionText(*interval_, interval_->Value()));
    // The options are added before the base's save.
    TLDKind::SaveToScheme(element);
}
