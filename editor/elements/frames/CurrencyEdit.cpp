#include "CurrencyEdit.h"

#include "NumberFormat.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* validator = new QDoubleValidator(this);
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    validator->setLocale(plain);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setDecimals(decimals_);
    setValidator(validator);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
    ShowValue();
}

void CurrencyEdit::SetDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 15);
    if (auto* validator = qobject_cast<QDoubleValidator*>(const_cast<QValidator*>(this->validator())))
        validator->setDecimals(decimals_);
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
    // Only the sign is refused as typed; a number beyond a limit is held
    // to it when read.
    if (auto* validator = qobject_cast<QDoubleValidator*>(const_cast<QValidator*>(this->validator())))
        validator->setBottom(limits_->first >= 0.0 ? 0.0 : -std::numeric_limits<double>::infinity());
    value_ = Clamped(value_);
    ShowValue();
}

void CurrencyEdit::ClearLimits()
{
    limits_.reset();
    if (auto* validator = qobject_cast<QDoubleValidator*>(const_cast<QValidator*>(this->validator())))
        validator->setBottom(-std::numeric_limits<double>::infinity());
}

double CurrencyEdit::Clamped(double value) const
{
    if (!std::isfinite(value))
        value = 0.0;
    if (limits_)
        value = std::clamp(value, limits_->first, limits_->second);
    return value;
}

double CurrencyEdit::Typed() const
{
    const std::optional<double> typed = ParseDecimal(text());
    return Clamped(typed.value_or(0.0));
}

double CurrencyEdit::value() const
{
    return editing_ && isModified() ? Typed() : value_;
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
    const QString plain = FormatDecimals(value, minDisplay_, maxDisplay_);
    const QLocale locale;
    const qsizetype point = plain.indexOf(u'.');
    QString integer = plain.left(point < 0 ? plain.size() : point);
    const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    const bool negative = integer.startsWith(u'-');
    if (negative)
        integer.remove(0, 1);
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += integer[i];
    }
    QString text = (negative ? locale.negativeSign() : QString()) + grouped;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    return text;
}

QString CurrencyEdit::EditText(double value) const
{
    return FormatDecimals(value, 0, decimals_);
}

void CurrencyEdit::ShowValue()
{
    setText(editing_ ? EditText(value_) : DisplayText(value_));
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
    if (editing_ && isModified())
        value_ = Typed();
    editing_ = false;
    QLineEdit::focusOutEvent(event);
    setText(DisplayText(value_));
    emit exited();
}
