#pragma once

#include <QLineEdit>

#include <optional>

// A number edit box for money-like values. While it has the focus it holds
// the plain number as the user types it, with "." as the decimal separator
// whatever the locale (a C-locale validator refuses anything else); without
// the focus it shows the value formatted in the user's locale with group
// separators and between MinDecimals and MaxDecimals decimals (",0.00" shows
// 1,234.50). With limits set, a value outside them is taken as the nearer
// limit without a message, and shown that way once the edit is left; with a
// lower limit of 0 or more no minus sign can be typed or pasted.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
  public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // Decimals the user can type (and the value keeps).
    void SetDecimals(int decimals);
    int Decimals() const { return decimals_; }
    // Decimals shown without the focus: always minDecimals, more only when
    // they are not zero, up to maxDecimals.
    void SetDisplayDecimals(int minDecimals, int maxDecimals);
    // Limits; none by default.
    void SetLimits(double minimum, double maximum);
    void ClearLimits();

    // What is typed while editing, held to the limits (an empty or
    // unfinished text reads as 0); before the first keystroke and without
    // the focus, the value last set or committed.
    double value() const;
    // Sets the value (clamped) and shows it.
    void setValue(double value);
    // Shows a value kept elsewhere as it stands, also one outside the limits
    // (a value read from a file): the limits hold what the user types, and
    // leaving the edit without typing keeps the value.
    void ShowStoredValue(double value);
    // A value held to the limits.
    double Clamped(double value) const;

    // The text shown without the focus for a value.
    QString DisplayText(double value) const;
    // The text shown while editing for a value ("1234.5").
    QString EditText(double value) const;

  signals:
    // The typed value changed (every keystroke that changes it).
    void valueEdited(double value);
    // The edit lost the focus; the value it shows is committed and clamped.
    void exited();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    double Typed() const;
    void ShowValue();

    double value_ = 0.0;
    bool editing_ = false;
    int decimals_ = 2;
    int minDisplay_ = 2;
    int maxDisplay_ = 2;
    std::optional<std::pair<double, double>> limits_;
};
