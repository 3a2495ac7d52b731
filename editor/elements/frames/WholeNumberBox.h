#pragma once

#include <QSpinBox>

#include <optional>

// A spin box for whole numbers that drops nothing typed or pasted: a text
// that is no whole number within the range stays as typed, red, and is
// refused visibly instead of being cut, clamped or put back without a word;
// while it stands, the box's value is the one it had when the typing began.
// Leaving the box with such a text shows the note under it and the value
// kept; Enter does not pass such a text on (a dialog stays open). Numbers
// are read and shown as the desktop writes them (ReadTypedWhole), without
// group separators.
class WholeNumberBox : public QSpinBox
{
    Q_OBJECT
  public:
    explicit WholeNumberBox(QWidget* parent = nullptr);

    // Shows a number kept elsewhere as it stands, also one outside the range
    // (a pin read from a file): it is taken only once it lies in the range.
    void ShowNumber(int number);
    // Why the typed text cannot be taken ("-7" is not a whole number from 1
    // to 10000); none when it can.
    std::optional<QString> Refusal() const;
    // Takes what is typed without leaving the box (a dialog's OK): true and
    // the value set when it can be taken; otherwise false, with the note.
    bool Take();
    // The note last shown for a refused text; empty when none is shown.
    QString Note() const { return note_; }

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& input) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::optional<int> Typed() const;
    void TextEdited();
    void ShowNote(bool refused, bool kept);

    QString note_;
    // The value when the typing began, and whether the box is being edited.
    int start_ = 0;
    bool editing_ = false;
};
