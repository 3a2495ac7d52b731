#include "WholeNumberBox.h"

#include "CurrencyEdit.h"
#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_LangManager.h"

#include <QKeyEvent>
#include <QLineEdit>

WholeNumberBox::WholeNumberBox(QWidget* parent) : QSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &WholeNumberBox::TextEdited);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!editing_)
            start_ = value;
    });
}

std::optional<int> WholeNumberBox::Typed() const
{
    const std::optional<std::int32_t> typed = ReadTypedWhole(text(), DesktopLocale());
    if (!typed || *typed < minimum() || *typed > maximum())
        return std::nullopt;
    return *typed;
}

void WholeNumberBox::ShowNumber(int number)
{
    setValue(number);
    if (value() != number)
        lineEdit()->setText(textFromValue(number));
}

std::optional<QString> WholeNumberBox::Refusal() const
{
    if (Typed())
        return std::nullopt;
    return FormatText(LangText("IDS_361"),
                      {Elided(text()), textFromValue(minimum()), textFromValue(maximum())});
}

QValidator::State WholeNumberBox::validate(QString& input, int&) const
{
    const std::optional<std::int32_t> typed = ReadTypedWhole(input, DesktopLocale());
    return typed && *typed >= minimum() && *typed <= maximum() ? QValidator::Acceptable
                                                               : QValidator::Intermediate;
}

int WholeNumberBox::valueFromText(const QString& text) const
{
    return ReadTypedWhole(text, DesktopLocale()).value_or(value());
}

QString WholeNumberBox::textFromValue(int value) const
{
    return ShownNumberText(QString::number(value), DesktopLocale());
}

void WholeNumberBox::fixup(QString&) const
{
    // Nothing typed is changed.
}

void WholeNumberBox::TextEdited()
{
    if (Typed()) {
        ShowNote(false, false);
        return;
    }
    // What a keystroke before took ("2" of "2.5") goes back to the value the
    // box had when the typing began; the text stays as typed.
    if (value() != start_) {
        const QString typed = lineEdit()->text();
        const int cursor = lineEdit()->cursorPosition();
        setValue(start_);
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(cursor);
    }
    const std::optional<std::int32_t> typed = ReadTypedWhole(text(), DesktopLocale());
    // A number too large only grows by typing on; one too small may still
    // become one in range.
    const bool hopeless = typed ? *typed > maximum() && *typed > 0
                                : !CouldBecomeNumber(text(), DesktopLocale()) || text().contains(u'.') ||
                                      text().contains(DesktopLocale().decimalPoint());
    if (!note_.isEmpty() || hopeless)
        ShowNote(true, false);
}

void WholeNumberBox::ShowNote(bool refused, bool kept)
{
    note_ = refused ? *Refusal() : QString();
    if (refused && kept)
        note_ += u' ' + FormatText(LangText("IDS_362"), {textFromValue(value())});
    ShowNumberRefusal(*this, note_, refused && !kept);
}

bool WholeNumberBox::Take()
{
    if (const std::optional<int> typed = Typed()) {
        setValue(*typed);
        start_ = *typed;
        return true;
    }
    ShowNote(true, false);
    setFocus();
    return false;
}

void WholeNumberBox::focusInEvent(QFocusEvent* event)
{
    start_ = value();
    editing_ = true;
    QSpinBox::focusInEvent(event);
}

void WholeNumberBox::focusOutEvent(QFocusEvent* event)
{
    const bool refused = !Typed();
    if (refused)
        ShowNote(true, true);
    // Puts back the value kept when the text is refused.
    QSpinBox::focusOutEvent(event);
    editing_ = false;
    if (!refused && !note_.isEmpty())
        ShowNote(false, false);
}

void WholeNumberBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Typed()) {
        ShowNote(true, false);
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
