/*
 * Keeps a number value behind a line edit and switches the text between a grouped display form and
 * an ungrouped edit form as the focus comes and goes. Typed reads the text through the desktop
 * locale, rounds it to the kept decimals and clamps it. TextEdited, Take, focusOutEvent and Enter
 * in keyPressEvent each use it either to commit a value or to refuse the text. A refusal lives in
 * the RefusalNote made in the constructor, and while one stands, the paths that would rewrite the
 * text leave the typed text in place. value_ and editing_ are the shared state, and value() reads
 * the text only while editing and modified.
 */
#include "CurrencyEdit.h"

#include "NumberFormat.h"
#include "RefusalNote.h"
#include "TextFormat.h"
#include "u_LangManager.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

// notice_ is made before the body runs, since ShowValue below asks it whether a refusal stands.
CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent), notice_(new RefusalNote(*this))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::TextEdited);
    ShowValue();
}

void CurrencyEdit::SetDecimals(int decimals)
{
    // Values outside 0 to 15 are held to that range: -1 gives 0 and 20 gives 15.
    decimals_ = std::clamp(decimals, 0, 15);
    ShowValue();
}

void CurrencyEdit::SetDisplayDecimals(int minDecimals, int maxDecimals)
{
    minDisplay_ = std::clamp(minDecimals, 0, 15);
    // The maximum is held no lower than the minimum, so SetDisplayDecimals(3, 1) shows exactly 3
    // decimals.
    maxDisplay_ = std::clamp(maxDecimals, minDisplay_, 15);
    ShowValue();
}

void CurrencyEdit::SetLimits(double minimum, double maximum)
{
    // Limits given in either order make the same range: (10, 0) becomes 0 to 10. The kept value is
    // clamped at once, and no signal tells of the change.
    limits_ = std::make_pair(std::min(minimum, maximum), std::max(minimum, maximum));
    value_ = Clamped(value_);
    ShowValue();
}

void CurrencyEdit::ClearLimits()
{
    // Clearing the limits moves neither the value nor the text.
    limits_.reset();
}

double CurrencyEdit::Clamped(double value) const
{
    // NaN and infinities become 0 before clamping, so a box limited to 5 to 10 turns them into 5.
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
    // An unmodified text while editing is the kept value's own edit form, so it is not read again;
    // a modified text that is no number yields the kept value.
    return editing_ && isModified() ? Typed().value_or(value_) : value_;
}

void CurrencyEdit::setValue(double value)
{
    value_ = Clamped(value);
    ShowValue();
}

void CurrencyEdit::ShowStoredValue(double value)
{
    // Unlike setValue this does not clamp: only a non-finite value becomes 0.
    value_ = std::isfinite(value) ? value : 0.0;
    ShowValue();
}

QString CurrencyEdit::DisplayText(double value) const
{
    return ShownDecimal(value, minDisplay_, maxDisplay_, DesktopLocale(), true);
}

QString CurrencyEdit::EditText(double value) const
{
    // While editing, up to as many decimals are shown as the box keeps, so no kept digit is
    // hidden.
    return ShownDecimal(value, minDisplay_, std::max(maxDisplay_, decimals_), DesktopLocale(), false);
}

bool CurrencyEdit::Refused() const
{
    return notice_->Refused();
}

QString CurrencyEdit::Note() const
{
    return notice_->Text();
}

void CurrencyEdit::DropRefusedText()
{
    if (!Refused())
        return;
    notice_->Clear();
    // value_ is unchanged; the text goes back to it in the form that fits the focus.
    setText(editing_ ? EditText(value_) : DisplayText(value_));
}

void CurrencyEdit::ShowValue()
{
    // A standing refusal is refused again, because its note names the kept value, which may just
    // have changed.
    if (Refused())
        Refuse();
    else
        setText(editing_ ? EditText(value_) : DisplayText(value_));
}

void CurrencyEdit::TextEdited()
{
    if (const std::optional<double> typed = Typed()) {
        notice_->Clear();
        emit valueEdited(*typed);
        return;
    }
    // Refused at once only when typing on can no longer make a number.
    if (Refused() || !CouldBecomeNumber(text(), DesktopLocale()))
        Refuse();
    // What a keystroke before wrote goes back to the value kept.
    emit valueEdited(value_);
}

std::optional<QString> TwoReadingsNote(const QString& typed)
{
    const QLocale locale = DesktopLocale();
    const auto readings = GroupOrDecimal(typed, locale);
    if (!readings)
        return std::nullopt;
    return FormatText(LangText("IDS_363"), {Elided(typed.trimmed()), ShownNumberText(readings->first, locale),
                                            ShownNumberText(readings->second, locale)});
}

void CurrencyEdit::Refuse()
{
    // Where the text has no two readings, the plain note is used. Either way, the note ends by
    // naming the kept value as it is displayed.
    const QString note = TwoReadingsNote(text()).value_or(FormatText(LangText("IDS_360"), {Elided(text())}));
    notice_->Refuse(note + u' ' + FormatText(LangText("IDS_362"), {DisplayText(value_)}));
}

bool CurrencyEdit::Take()
{
    // An unmodified text is the kept value's own text, so there is nothing to read.
    if (!isModified())
        return true;
    if (const std::optional<double> typed = Typed()) {
        value_ = *typed;
        notice_->Clear();
        return true;
    }
    Refuse();
    return false;
}

void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    if (!editing_) {
        editing_ = true;
        // A refused text stays to be mended.
        if (!Refused())
            setText(EditText(value_));
    }
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    // A text that is not modified, or was never edited, is not read, so a stored value outside the
    // limits survives leaving the box.
    if (editing_ && isModified()) {
        if (const std::optional<double> typed = Typed()) {
            value_ = *typed;
            notice_->Clear();
        } else {
            Refuse();
        }
    }
    editing_ = false;
    // The base handler runs first; the display text follows only when no refused text has to stay
    // as typed.
    QLineEdit::focusOutEvent(event);
    if (!Refused())
        setText(DisplayText(value_));
    // exited is emitted whether the text was taken or refused.
    emit exited();
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && editing_ && isModified() &&
        !Typed()) {
        Refuse();
        // Accepting the key keeps it from reaching the box's parent widgets, so a refused text is
        // not carried on by Enter.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
