#include "CurrencyEdit.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_LangManager.h"

#include <QFocusEvent>
#include <QPalette>
#include <QToolTip>

#include <algorithm>
#include <cmath>

void ShowNumberRefusal(QWidget& box, const QString& note, bool refused)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Text, refused ? QColor(0xb0, 0, 0) : QPalette().color(QPalette::Text));
    box.setPalette(palette);
    if (note.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(box.mapToGlobal(QPoint(0, box.height())), note, &box);
}

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::TextEdited);
    ShowValue();
}

void CurrencyEdit::SetDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 15);
    ShowValue();
}

void CurrencyEdit::SetDisplayDecimals(int minDecimals, int maxDecimals)
{
    minDisplay_ = std::clamp(minDecimals, 0, 15);
    maxDisplay_ = std::clamp(maxDecimals, minDisplay_, 15);
    ShowValue();
}

void CurrencyEdit::SetLimits(double minimum, double maximum)
{
    limits_ = std::make_pair(std::min(minimum, maximum), std::max(minimum, maximum));
    value_ = Clamped(value_);
    ShowValue();
}

void CurrencyEdit::ClearLimits()
{
    limits_.reset();
}

double CurrencyEdit::Clamped(double value) const
{
    if (!std::isfinite(value))
        value = 0.0;
    if (limits_)
        value = std::clamp(value, limits_->first, limits_->second);
    return value;
}

std::optional<double> CurrencyEdit::Typed() const
{
    const std::optional<double> typed = ReadTypedDecimal(text(), DesktopLocale());
    if (!typed || !std::isfinite(*typed))
        return std::nullopt;
    // The decimals the box keeps, rounded as they are shown.
    const double rounded = StrToDouble(FormatDecimals(*typed, 0, decimals_));
    return Clamped(rounded);
}

double CurrencyEdit::value() const
{
    return editing_ && isModified() ? Typed().value_or(value_) : value_;
}

void CurrencyEdit::setValue(double value)
{
    value_ = Clamped(value);
    ShowValue();
}

void CurrencyEdit::ShowStoredValue(double value)
{
    value_ = std::isfinite(value) ? value : 0.0;
    ShowValue();
}

QString CurrencyEdit::DisplayText(double value) const
{
    return ShownDecimal(value, minDisplay_, maxDisplay_, DesktopLocale(), true);
}

QString CurrencyEdit::EditText(double value) const
{
    return ShownDecimal(value, minDisplay_, std::max(maxDisplay_, decimals_), DesktopLocale(), false);
}

void CurrencyEdit::ShowValue()
{
    setText(editing_ ? EditText(value_) : DisplayText(value_));
}

void CurrencyEdit::TextEdited()
{
    if (const std::optional<double> typed = Typed()) {
        ShowNote(false);
        emit valueEdited(*typed);
        return;
    }
    // Refused at once only when typing on can no longer make a number.
    if (!note_.isEmpty() || !CouldBecomeNumber(text(), DesktopLocale()))
        ShowNote(true);
    // What a keystroke before wrote goes back to the value kept.
    emit valueEdited(value_);
}

void CurrencyEdit::ShowNote(bool refused)
{
    note_ = refused ? FormatText(LangText("IDS_360"), {Elided(text())}) + u' ' +
                          FormatText(LangText("IDS_362"), {DisplayText(value_)})
                    : QString();
    ShowNumberRefusal(*this, note_, refused);
}

bool CurrencyEdit::Take()
{
    if (!isModified())
        return true;
    if (const std::optional<double> typed = Typed()) {
        value_ = *typed;
        return true;
    }
    ShowNote(true);
    return false;
}

void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    if (!editing_) {
        editing_ = true;
        setText(EditText(value_));
    }
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    if (editing_ && isModified()) {
        if (const std::optional<double> typed = Typed()) {
            value_ = *typed;
            ShowNote(false);
        } else {
            ShowNote(true);
        }
    }
    editing_ = false;
    QLineEdit::focusOutEvent(event);
    setText(DisplayText(value_));
    // The text shown is the value kept: no longer red.
    ShowNumberRefusal(*this, note_, false);
    emit exited();
}
