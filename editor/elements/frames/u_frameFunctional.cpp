/*
 * Builds three option frames: the comparator's condition list, the time counter's precision list,
 * and the timer's delay and name edits. Each lays out its controls, installs a text table with
 * captions in four languages, and fills its list with the list's signals blocked so filling writes
 * nothing. It then connects signals that only user actions raise (activated, valueEdited,
 * textEdited) to handlers that run inside Guarded and write straight into the element.
 */
#include "u_frameFunctional.h"

#include "CurrencyEdit.h"
#include "FormLanguage.h"
#include "FormTextTable.h"
#include "u_LDComparator.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QString PrecisionItemsKey = QStringLiteral("cbxPrecision.Items");

QStringList ConditionCaption()
{
    return {QStringLiteral("Condition"), QStringLiteral("Умова"), QStringLiteral("Warunek"),
            QStringLiteral("Условие")};
}

} // namespace

TframeComparator::TframeComparator(QWidget* owner, TLDAnalogComparator& comparator, pugi::xml_node device)
    : TframeNameEditor(owner, comparator, device), comparator_(comparator)
{
    resize(DesignedWidth, DesignedHeight);
    lblType = AddLabel("lblType", QStringLiteral("Condition"), QRect(4, 10, 64, 17));
    cbxType = AddControl<QComboBox>("cbxType", QRect(74, 8, 65, 21));
    // The condition can be typed as well as picked; typed text becomes a choice only when it
    // matches an entry, on Enter or when focus leaves the frame.
    MakeEditableItemList(*cbxType);
    lblName->setGeometry(146, 10, 56, 17);
    edtName->setGeometry(208, 6, 121, 21);

    FormTextTable table(QStringLiteral("TframeComparator"));
    AddNameRows(table);
    table.SetCaption(QStringLiteral("lblType"), ConditionCaption());
    SetTextTable(table);

    {
        // The kind decides which conditions it offers.
        const QSignalBlocker blocker(cbxType);
        cbxType->addItems(comparator.OfferedCompareTypes());
        // An exact match is needed; a stored condition the kind does not offer gives -1 and
        // selects nothing.
        cbxType->setCurrentIndex(cbxType->findText(comparator.GetCompareType(), Qt::MatchExactly));
    }
    connect(cbxType, &QComboBox::activated, this, &TframeComparator::cbxTypeChange);
}

void TframeComparator::cbxTypeChange(int index)
{
    Guarded([this, index] {
        // The item's text itself is the stored condition.
        if (index >= 0 && index < cbxType->count())
            comparator_.SetCompareType(cbxType->itemText(index));
    });
}

TframeTimeCounter::TframeTimeCounter(QWidget* owner, TLDTimeCounter& counter, pugi::xml_node device)
    : TframeNameEditor(owner, counter, device), counter_(counter)
{
    resize(DesignedWidth, DesignedHeight);
    lblPrecision = AddLabel("lblPrecision", QStringLiteral("Precision"), QRect(4, 8, 76, 17));
    cbxPrecision = AddControl<QComboBox>("cbxPrecision", QRect(84, 6, 113, 21));
    lblName->setGeometry(204, 8, 61, 17);
    edtName->setGeometry(271, 6, 121, 21);

    FormTextTable table(QStringLiteral("TframeTimeCounter"));
    AddNameRows(table);
    table.SetCaption(QStringLiteral("lblPrecision"),
                     {QStringLiteral("Precision"), QStringLiteral("Точність"), QStringLiteral("Dokładność"),
                      QStringLiteral("Точность")});
    table.SetText(PrecisionItemsKey, {QStringLiteral("Day\nHour\nMinute\nSecond"),
                                      QStringLiteral("День\nГодина\nХвилина\nСекунда"),
                                      QStringLiteral("Dzień\nGodzina\nMinuta\nSekunda"),
                                      QStringLiteral("День\nЧас\nМинута\nСекунда")});
    SetTextTable(table);
    // A language switch rebuilds the items, since their texts come from the language table.
    connect(Language(), &FormLanguage::applied, this, [this] { FillPrecisions(); });

    FillPrecisions();
    {
        const QSignalBlocker blocker(cbxPrecision);
        // A precision outside 0 to 3 selects nothing.
        cbxPrecision->setCurrentIndex(cbxPrecision->findData(counter.GetPrecision()));
    }
    connect(cbxPrecision, &QComboBox::activated, this, &TframeTimeCounter::cbxPrecisionChange);
}

void TframeTimeCounter::FillPrecisions()
{
    const QSignalBlocker blocker(cbxPrecision);
    const int index = cbxPrecision->currentIndex();
    cbxPrecision->clear();
    const QStringList items = Language()->Text(PrecisionItemsKey).split(u'\n');
    // The items carry the precisions from the coarsest down.
    for (int i = 0; i < 4; ++i)
        cbxPrecision->addItem(i < items.size() ? items[i] : QString(), 3 - i);
    // The index survives the rebuild; on the first fill it is -1, so nothing is selected until the
    // constructor selects by data.
    cbxPrecision->setCurrentIndex(index);
}

void TframeTimeCounter::cbxPrecisionChange(int index)
{
    Guarded([this, index] {
        // The data value, not the index, is written.
        if (index >= 0 && index < cbxPrecision->count())
            counter_.SetPrecision(cbxPrecision->itemData(index).toInt());
    });
}

// Derives straight from TframeOptions, so it makes its own name label and edit and borrows only
// the name caption rows of TframeNameEditor.
TframeTimerOptions::TframeTimerOptions(QWidget* owner, TLDTimeOnDelay& timer, pugi::xml_node device)
    : TframeOptions(owner, device), timer_(timer)
{
    resize(DesignedWidth, DesignedHeight);
    sttDelay = AddLabel("sttDelay", QStringLiteral("Delay time, s"), QRect(4, 12, 128, 17));
    edtDelay = AddControl<CurrencyEdit>("edtDelay", QRect(138, 10, 121, 21));
    // Two decimals held and shown; the limits keep the delay positive.
    edtDelay->SetDecimals(2);
    edtDelay->SetDisplayDecimals(2, 2);
    edtDelay->SetLimits(MinDelay, MaxDelay);
    lblName = AddLabel("lblName", QStringLiteral("Name"), QRect(265, 12, 72, 17));
    edtName = AddControl<QLineEdit>("edtName", QRect(343, 10, 121, 21));

    FormTextTable table(QStringLiteral("TframeTimerOptions"));
    TframeNameEditor::AddNameRows(table);
    table.SetCaption(QStringLiteral("sttDelay"),
                     {QStringLiteral("Delay time, s"), QStringLiteral("Час затримки, с"),
                      QStringLiteral("Czas opóźnienia, s"), QStringLiteral("Время задержки, с")});
    SetTextTable(table);

    // A delay read from a file is shown as it is held until one is typed.
    edtDelay->ShowStoredValue(timer.GetDelay());
    edtName->setText(timer.GetName());
    // valueEdited fires on each keystroke, so the delay is written as it is typed, not only on
    // exit.
    connect(edtDelay, &CurrencyEdit::valueEdited, this, &TframeTimerOptions::edtDelayChange);
    // The timer holds its delay in single precision: once the value is
    // taken, the edit shows what the program will get (21474836.47 typed
    // shows 21474836.00).
    connect(edtDelay, &CurrencyEdit::exited, this, [this] { edtDelay->ShowStoredValue(timer_.GetDelay()); });
    // textEdited: only what the user types renames.
    connect(edtName, &QLineEdit::textEdited, this, &TframeTimerOptions::edtNameChange);
}

void TframeTimerOptions::edtDelayChange(double value)
{
    // The float cast is where the single precision value the exit handler shows is made.
    Guarded([this, value] { timer_.SetDelay(float(value)); });
}

void TframeTimerOptions::edtNameChange(const QString& text)
{
    Guarded([this, &text] {
        timer_.SetName(text);
        // The canvas is repainted so the element's drawn caption follows each keystroke.
        RefreshCanvasOf(timer_);
    });
}
