#include "WholeNumberBox.h"

#include "NumberFormat.h"
#include "RefusalNote.h"
#include "TextFormat.h"
#include "u_LangManager.h"

#include <QKeyEvent>
#include <QLineEdit>

WholeNumberBox::WholeNumberBox(QWidget* parent) : QSpinBox(parent), notice_(new RefusalNote(*this))
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &WholeNumberBox::TextEdited);
    // A text set by the program or a step that the box can take ends a
    // refusal as a typed one does.
    connect(lineEdit(), &QLineEdit::textChanged, this, &WholeNumberBox::EndRefusalIfTaken);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!editing_)
            start_ = value;
        EndRefusalIfTaken();
    });
}

void WholeNumberBox::EndRefusalIfTaken()
{
    if (Refused() && Typed())
        notice_->Clear();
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
    EndRefusalIfTaken();
}

bool WholeNumberBox::Refused() const
{
    return notice_->Refused();
}

QString WholeNumberBox::Note() const
{
    return notice_->Text();
}

void WholeNumberBox::Refuse()
{
    notice_->Refuse(FormatText(LangText("IDS_361"),
                               {Elided(text()), textFromValue(minimum()), textFromValue(maximum())}));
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

bool WholeNumberBox::Hopeless() const
{
    const QLocale locale = DesktopLocale();
    const QString typed = text();
    // A decimal point never gives a whole number; "." may also be a group.
    if (typed.contains(locale.decimalPoint()) || (locale.groupSeparator() != u"." && typed.contains(u'.')))
        return true;
    const std::optional<QString> plain = TypedNumberText(typed, locale);
    if (!plain || plain->contains(u'.'))
        return !CouldBecomeNumber(typed, locale);
    // The numbers typing on gives: the digits followed by more digits, up to
    // ten in all.
    const bool negative = plain->startsWith(u'-');
    const QString digits = negative ? plain->mid(1) : *plain;
    const qint64 magnitude = digits.toLongLong();
    qint64 span = 1;
    for (qsizetype length = digits.size(); length <= 10; ++length, span *= 10) {
        const qint64 low = magnitude * span;
        const qint64 high = low + span - 1;
        if ((negative ? -low : high) >= minimum() && (negative ? -high : low) <= maximum())
            return false;
    }
    return true;
}

void WholeNumberBox::TextEdited()
{
    if (Typed()) {
        notice_->Clear();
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
    if (Refused() || Hopeless())
        Refuse();
}

bool WholeNumberBox::Take()
{
    if (const std::optional<int> typed = Typed()) {
        setValue(*typed);
        start_ = *typed;
        notice_->Clear();
        return true;
    }
    Refuse();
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
    editing_ = false;
    if (Typed()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box puts the value's text back when it is left: the text
    // typed comes back over it, refused.
    const QString typed = lineEdit()->text();
    QSpinBox::focusOutEvent(event);
    lineEdit()->setText(typed);
    Refuse();
}

void WholeNumberBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Typed()) {
        Refuse();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void WholeNumberBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    // A step at a limit shows the value without changing it.
    EndRefusalIfTaken();
}

void WholeNumberBox::changeEvent(QEvent* event)
{
    QSpinBox::changeEvent(event);
    // A disabled box cannot be mended: it shows its value again.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && Refused())
        lineEdit()->setText(textFromValue(value()));
}
