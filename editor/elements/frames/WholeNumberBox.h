#pragma once

#include <QSpinBox>

#include <optional>

class RefusalNote;

// A spin box for whole numbers that drops nothing typed or pasted: a text
// that is no whole number within the range stays as typed, red, with a note
// under the box naming the range, instead of being cut, clamped or put back
// without a word; while it stands, the box's value is the one it had when
// the typing began. The text is refused as soon as typing on can no longer
// mend it ("-1" where the range starts at 0, "1999" for 2000 to 9999), and
// at the latest when the box is left or Enter is pressed; it stays refused,
// also after the box is left, until the text becomes a number of the range
// (typed, stepped or set) or the box is disabled. Enter does not pass
// such a text on (a dialog stays open). Numbers are read and shown as the
// desktop writes them (ReadTypedWhole), without group separators.
class WholeNumberBox : public QSpinBox
{
    Q_OBJECT
  public:
    explicit WholeNumberBox(QWidget* parent = nullptr);

    // Shows a number kept elsewhere as it stands, also one outside the range
    // (a pin read from a file): it is taken only once it lies in the range.
    void ShowNumber(int number);
    // Takes what is typed without leaving the box (a dialog's OK): true and
    // the value set when it can be taken; otherwise false, the text refused.
    bool Take();
    // Whether a refused text stands in the box.
    bool Refused() const;
    // The note shown for a refused text ("-7" is not a whole number from 1
    // to 10000); empty when none is shown.
    QString Note() const;
    // The note and its place, and the signal of refusals.
    RefusalNote& Notice() const { return *notice_; }

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& input) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void stepBy(int steps) override;

  private:
    std::optional<int> Typed() const;
    void TextEdited();
    // Ends a refusal once the box's text is a number of the range again.
    void EndRefusalIfTaken();
    // Whether typing on at the end can no longer give a number of the range.
    bool Hopeless() const;
    void Refuse();

    RefusalNote* notice_;
    // The value when the typing began, and whether the box is being edited.
    int start_ = 0;
    bool editing_ = false;
};
