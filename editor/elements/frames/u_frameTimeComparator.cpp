/*
 * Builds the time comparator's option frame and keeps the element in step with it. The constructor
 * lays out the controls, loads the element's values into them and opens a TTimeComparatorRules
 * state from the element's use flags and week days, all before any signal is connected, so that
 * loading runs no handler. A click on a use box or week-day box goes to the rules object. Commit
 * then writes the resulting flags and days into the element where they differ, ShowState redraws
 * the boxes with their signals blocked, and FillConditions refills the condition list for the
 * element's mode. A change of year or month re-derives the day's maximum through ApplyDayLimit.
 */
#include "u_frameTimeComparator.h"

#include "FormTextTable.h"
#include "WholeNumberBox.h"
#include "u_FlexProps.h"
#include "u_LDTimeComparator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

using Rules = TTimeComparatorRules;

// Each caption and hint gives its texts in one fixed language order, and the name rows come from
// the base frame.
FormTextTable TimeComparatorTable()
{
    FormTextTable table(QStringLiteral("TframeTimeComparator"));
    TframeNameEditor::AddNameRows(table);
    table.SetCaption(QStringLiteral("lblType"), {QStringLiteral("Condition"), QStringLiteral("Умова"),
                                                 QStringLiteral("Warunek"), QStringLiteral("Условие")});
    const char* const days[] = {"chkSu", "chkMo", "chkTu", "chkWe", "chkTh", "chkFr", "chkSa"};
    const QStringList english = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    const QStringList ukrainian = {"Нд", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    const QStringList polish = {"Nd", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    const QStringList russian = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    // The key array and the four lists are read at the same index, so each must hold at least
    // WeekDayCount entries; index 0 pairs "chkSu" with "Su".
    for (int day = 0; day < Rules::WeekDayCount; ++day)
        table.SetCaption(QString::fromLatin1(days[day]),
                         {english[day], ukrainian[day], polish[day], russian[day]});
    const char* const edits[] = {"edtYear", "edtMonth", "edtDay", "edtHour", "edtMinute", "edtSecond"};
    const QStringList hints[] = {
        {"Year", "Рік", "Rok", "Год"},
        {"Month", "Місяць", "Miesiąc", "Месяц"},
        {"Day", "День", "Dzień", "День"},
        {"Hours", "Години", "Godziny", "Часы"},
        {"Minutes", "Хвилини", "Minuty", "Минуты"},
        {"Seconds", "Секунди", "Sekundy", "Секунды"},
    };
    // Hints are set only on the six value edits; the use boxes get no text.
    for (int field = 0; field < Rules::FieldCount; ++field)
        table.SetHint(QString::fromLatin1(edits[field]), hints[field]);
    return table;
}

} // namespace

TframeTimeComparator::TframeTimeComparator(QWidget* owner, TLDTimeComparator& comparator,
                                           pugi::xml_node device)
    : TframeOptions(owner, device), comparator_(comparator)
{
    // The names resolve to this class's own constants (742 by 83), which hide the base frame's.
    resize(DesignedWidth, DesignedHeight);
    lblName = AddLabel("lblName", QStringLiteral("Name"), QRect(4, 6, 58, 17));
    edtName = AddControl<QLineEdit>("edtName", QRect(68, 4, 121, 21));
    lblType = AddLabel("lblType", QStringLiteral("Condition"), QRect(4, 34, 58, 17));
    cbxType = AddControl<QComboBox>("cbxType", QRect(68, 32, 49, 21));
    MakeEditableItemList(*cbxType);

    const char* const edits[] = {"edtYear", "edtMonth", "edtDay", "edtHour", "edtMinute", "edtSecond"};
    const char* const boxes[] = {"chkYear", "chkMonth", "chkDay", "chkHour", "chkMinute", "chkSecond"};
    const int minimum[] = {2000, 1, 1, 0, 0, 0};
    const int maximum[] = {9999, 12, 31, 23, 59, 59};
    const int initial[] = {2010, 1, 1, 0, 0, 0};
    // Each field's column is 72 px wide: year at x 210, month at 282, and so on to second at 570.
    // Its use box sits 24 px to the right, under the edit.
    for (int field = 0; field < Rules::FieldCount; ++field) {
        const int x = 210 + field * 72;
        QSpinBox* edit = AddControl<WholeNumberBox>(edits[field], QRect(x, 4, 64, 21));
        edit->setRange(minimum[field], maximum[field]);
        // These initial values are shown only until the element's own values are loaded below.
        edit->setValue(initial[field]);
        fieldEdits[field] = edit;
        useBoxes[field] = AddControl<QCheckBox>(boxes[field], QRect(x + 24, 30, 17, 17));
    }
    // The named pointers and the arrays refer to the same controls, picked by the rules' field
    // indices.
    edtYear = fieldEdits[Rules::Year];
    edtMonth = fieldEdits[Rules::Month];
    edtDay = fieldEdits[Rules::Day];
    edtHour = fieldEdits[Rules::Hour];
    edtMinute = fieldEdits[Rules::Minute];
    edtSecond = fieldEdits[Rules::Second];
    chkYear = useBoxes[Rules::Year];
    chkMonth = useBoxes[Rules::Month];
    chkDay = useBoxes[Rules::Day];
    chkHour = useBoxes[Rules::Hour];
    chkMinute = useBoxes[Rules::Minute];
    chkSecond = useBoxes[Rules::Second];
    const char* const days[] = {"chkSu", "chkMo", "chkTu", "chkWe", "chkTh", "chkFr", "chkSa"};
    const char* const captions[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    for (int day = 0; day < Rules::WeekDayCount; ++day) {
        // The boxes are 62 px apart, so Sunday is at 210 and Saturday at 582, ending at 638, the
        // frame's rightmost control.
        weekDayBoxes[day] = AddControl<QCheckBox>(days[day], QRect(210 + day * 62, 56, 56, 19));
        weekDayBoxes[day]->setText(QString::fromLatin1(captions[day]));
        weekDayBoxes[day]->setProperty("tag", day);
    }

    // Applied only once every named control exists, because the table's rows are keyed by object
    // names.
    SetTextTable(TimeComparatorTable());

    edtName->setText(comparator.GetName());

    // The fields as the edits hold them: a value outside an edit's range is
    // corrected in the element.
    const auto fields = FieldProps();
    for (int field = 0; field < Rules::FieldCount; ++field) {
        // setValue clamps to the edit's range. For example, a stored year of 1990 shows as 2000,
        // and 2000 is then written back to the element. A stored day is clamped here only to 31;
        // the month's own limit comes later, from ApplyDayLimit.
        fieldEdits[field]->setValue(fields[field]->Value());
        if (fields[field]->Value() != fieldEdits[field]->value())
            fields[field]->SetValue(fieldEdits[field]->value());
    }

    const auto uses = UseProps();
    Rules::Fields used{};
    for (int field = 0; field < Rules::FieldCount; ++field)
        used[field] = uses[field]->Value();
    Rules::WeekDays weekDays{};
    for (int day = 0; day < Rules::WeekDayCount; ++day)
        weekDays[day] = comparator.IsWeekDaySet(day);
    // Commit then writes back into the element whatever part of this state differs from it, and
    // fills the condition list.
    rules_ = Rules::Open(used, weekDays);
    Commit();
    // Runs after year and month are loaded. With a month whose limit is 30, a stored day of 31
    // becomes 30 in both the edit and the element.
    ApplyDayLimit();

    // textEdited is emitted only for the user's typing, so the setText above writes nothing back.
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString& text) {
        Guarded([this, &text] {
            comparator_.SetName(text);
            RefreshCanvasOf(comparator_);
        });
    });
    // activated: only a user's choice writes.
    connect(cbxType, &QComboBox::activated, this, [this](int index) {
        Guarded([this, index] {
            if (index >= 0 && index < cbxType->count())
                comparator_.SetCompareType(cbxType->itemText(index));
        });
    });
    for (int field = 0; field < Rules::FieldCount; ++field) {
        // valueChanged fires for typing and for the arrows alike, and each step is written at
        // once.
        connect(fieldEdits[field], &QSpinBox::valueChanged, this,
                [this, field](int value) { FieldChange(field, value); });
        // toggled, not clicked: every change of a box's state, by the mouse,
        // the keyboard or setChecked, is taken as the user's; the frame's
        // own updates set states only with the signals blocked.
        connect(useBoxes[field], &QCheckBox::toggled, this,
                [this, field](bool checked) { UseBoxClick(field, checked); });
    }
    for (int day = 0; day < Rules::WeekDayCount; ++day)
        connect(weekDayBoxes[day], &QCheckBox::toggled, this,
                [this, day](bool checked) { WeekDayClick(day, checked); });
}

void TframeTimeComparator::FillConditions()
{
    // The list is rebuilt from the element's mode on every Commit, so it follows a mode that the
    // new flags may have changed.
    const QStringList items = Rules::Conditions(comparator_.GetMode());
    // Blocked so that clearing and refilling the list emits nothing to the handlers.
    const QSignalBlocker blocker(cbxType);
    cbxType->clear();
    cbxType->addItems(items);
    int index = items.indexOf(comparator_.GetCompareType());
    // A stored condition that the mode does not offer is replaced by the first offered item.
    if (index < 0) {
        // What is shown is what the program will test.
        index = 0;
        comparator_.SetCompareType(items[index]);
    }
    cbxType->setCurrentIndex(index);
}

void TframeTimeComparator::ApplyDayLimit()
{
    const int days = TLDTimeComparator::DaysInMonth(edtYear->value(), edtMonth->value());
    {
        const QSignalBlocker blocker(edtDay);
        // setMaximum clamps a larger day down to it. With its signals blocked, FieldChange does
        // not run, so the clamped value is written to the element just below.
        edtDay->setMaximum(days);
    }
    // This comparison also catches the element still holding an unclamped day when the frame
    // opens.
    if (comparator_.DayProp().Value() != edtDay->value())
        comparator_.DayProp().SetValue(edtDay->value());
}

void TframeTimeComparator::Commit()
{
    // Only properties that differ are set, so an unchanged flag or day is never written again.
    const auto uses = UseProps();
    for (int field = 0; field < Rules::FieldCount; ++field)
        if (uses[field]->Value() != rules_.Uses()[field])
            uses[field]->SetValue(rules_.Uses()[field]);
    for (int day = 0; day < Rules::WeekDayCount; ++day)
        if (comparator_.IsWeekDaySet(day) != rules_.WeekDaysSet()[day])
            comparator_.SetWeekDay(day, rules_.WeekDaysSet()[day]);
    ShowState();
    // Runs last, because it reads the element's mode once the element holds the new flags and
    // days.
    FillConditions();
}

void TframeTimeComparator::ShowState()
{
    for (int field = 0; field < Rules::FieldCount; ++field) {
        // Blocked because the toggled handlers treat every state change as a user's click.
        const QSignalBlocker blocker(useBoxes[field]);
        useBoxes[field]->setChecked(rules_.Uses()[field]);
        useBoxes[field]->setEnabled(rules_.FieldEnabled(field));
        fieldEdits[field]->setEnabled(rules_.FieldEnabled(field));
    }
    for (int day = 0; day < Rules::WeekDayCount; ++day) {
        const QSignalBlocker blocker(weekDayBoxes[day]);
        weekDayBoxes[day]->setChecked(rules_.WeekDaysSet()[day]);
        weekDayBoxes[day]->setEnabled(rules_.WeekDaysEnabled());
    }
}

void TframeTimeComparator::UseBoxClick(int field, bool checked)
{
    Guarded([this, field, checked] {
        // When the rules refuse the click, nothing is written to the element. ShowState puts the
        // box back, with its signals blocked, so this handler does not run again.
        if (rules_.ClickUse(field, checked))
            Commit();
        else
            ShowState(); // a box inside the run stays checked
    });
}

void TframeTimeComparator::WeekDayClick(int day, bool checked)
{
    Guarded([this, day, checked] {
        rules_.ClickWeekDay(day, checked);
        Commit();
    });
}

void TframeTimeComparator::FieldChange(int field, int value)
{
    Guarded([this, field, value] {
        FieldProps()[field]->SetValue(value);
        // For example, moving the month from 1 to 2 while the day is 31 lowers the day to
        // February's limit.
        if (field == Rules::Year || field == Rules::Month)
            ApplyDayLimit();
    });
}

std::array<TIntProp*, Rules::FieldCount> TframeTimeComparator::FieldProps() const
{
    // Index i here must match index i of fieldEdits and useBoxes, since the handlers use one field
    // number for all of them.
    return {&comparator_.YearProp(), &comparator_.MonthProp(),  &comparator_.DayProp(),
            &comparator_.HourProp(), &comparator_.MinuteProp(), &comparator_.SecondProp()};
}

std::array<TBoolProp*, Rules::FieldCount> TframeTimeComparator::UseProps() const
{
    return {&comparator_.UseYearProp(), &comparator_.UseMonthProp(),  &comparator_.UseDayProp(),
            &comparator_.UseHourProp(), &comparator_.UseMinuteProp(), &comparator_.UseSecondProp()};
}
