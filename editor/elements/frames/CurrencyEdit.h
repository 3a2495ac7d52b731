#pragma once

#include <QLineEdit>

#include <optional>

class RefusalNote;

// The note for a typed number that reads as a group as well as a decimal
// point on the desktop ("12.500" where it groups with a point;
// GroupOrDecimal), naming both numbers as the desktop writes them; none for
// any other text.
std::optional<QString> TwoReadingsNote(const QString& typed);

// A number edit box for money-like values, written as the desktop writes
// numbers (DesktopLocale). Without the focus it shows the value with group
// separators and between MinDecimals and MaxDecimals decimals (",0.00" shows
// 1 234,50 in Polish, 1,234.50 in English); with the focus the same digits
// without group separators, so that editing never breaks a group. Nothing
// typed or pasted is dropped: the desktop's decimal separator and "." are
// both the decimal point, and group separators where the box shows them
// change no value (TypedNumberText). A text that is no number is refused
// visibly: it turns red and the note under the box (RefusalNote) says why
// and what the box keeps, once typing on can no longer make it a number and
// at the latest when the box is left, Enter is pressed or a dialog's OK takes
// it. A text that reads two ways ("12.500" where the desktop groups with a
// point) is refused so, naming both numbers. A refused text stays as typed,
// also once the box is left, until the user changes it into a number; the box
// keeps its value meanwhile. With limits set, a value outside them is taken
// as the nearer limit; with more decimals than the box keeps, it is rounded.
// What the box shows once left with a number is the value kept.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
  public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // Decimals the value keeps.
    void SetDecimals(int decimals);
    int Decimals() const { return decimals_; }
    // Decimals shown: always minDecimals, more only when they are not zero,
    // up to maxDecimals.
    void SetDisplayDecimals(int minDecimals, int maxDecimals);
    // Limits; none by default.
    void SetLimits(double minimum, double maximum);
    void ClearLimits();

    // What is typed while editing, when it reads as a number, held to the
    // limits; otherwise the value last set or committed.
    double value() const;
    // Sets the value (clamped) and shows it.
    void setValue(double value);
    // Shows a value kept elsewhere as it stands, also one outside the limits
    // (a value read from a file): the limits hold what the user types, and
    // leaving the edit without typing keeps the value.
    void ShowStoredValue(double value);
    // A value held to the limits.
    double Clamped(double value) const;

    // Takes what is typed without leaving the box (a dialog's OK): true and
    // the value committed when it reads as a number; otherwise false, the
    // text stays to be mended and the note says it is refused.
    bool Take();

    // The text shown without the focus for a value.
    QString DisplayText(double value) const;
    // The text shown while editing for a value ("1234,5" in Polish).
    QString EditText(double value) const;
    // Whether a refused text stands in the box.
    bool Refused() const;
    // Gives up a refused text for the value kept (a value the user chose
    // another way).
    void DropRefusedText();
    // The note shown for a refused text; empty when none is shown.
    QString Note() const;
    // The note and its place, and the signal of refusals.
    RefusalNote& Notice() const { return *notice_; }

  signals:
    // The typed value changed: every keystroke gives the text's value, or,
    // while the text is no number, the value kept.
    void valueEdited(double value);
    // The edit lost the focus; the value it shows is committed and clamped.
    void exited();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The typed text's value, rounded and clamped; none when it is no number.
    std::optional<double> Typed() const;
    // Shows the value kept, unless a refused text stands: that stays, and its
    // note names the value kept.
    void ShowValue();
    void TextEdited();
    void Refuse();

    double value_ = 0.0;
    bool editing_ = false;
    int decimals_ = 2;
    int minDisplay_ = 2;
    int maxDisplay_ = 2;
    std::optional<std::pair<double, double>> limits_;
    RefusalNote* notice_;
};
