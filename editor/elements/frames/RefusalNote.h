#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QRect;
class QWidget;

// The note of a number box that refused the text typed into it, and the red
// mark of that text. Both stay until the box's text is taken or replaced;
// the box keeps the value it had.
//
// Where the box's window lays its controls out (a dialog), the note is a
// label of that layout, placed under the box (ShowIn), so the window makes
// room for it and nothing is covered. Elsewhere (an option frame, whose
// controls stand at fixed places side by side) the note floats under the
// box; where the screen has no room below, over it, or over its window where
// that would cover another box. It is as wide as its text allows, takes
// neither the focus nor clicks, follows the box, and shows only while the
// box's window is the active one.
class RefusalNote : public QObject
{
    Q_OBJECT
  public:
    explicit RefusalNote(QWidget& box);

    // Shows the note in this label from now on: a row of the window's layout
    // right under the box, hidden while nothing is refused (MakeNoteLabel).
    void ShowIn(QLabel& label);
    // Marks the box's text red and shows the note; again with a new note.
    void Refuse(const QString& note);
    // Takes the mark and the note away.
    void Clear();

    bool Refused() const { return !text_.isEmpty(); }
    // The note shown; empty when none is.
    QString Text() const { return text_; }
    // The widget that shows the note: the label given, or the floating note
    // once one was shown.
    QWidget* View() const;

    // A label that shows the box's notes from now on (ShowIn), for the
    // dialog to lay out right under the box: red, wrapped, hidden while
    // nothing is refused.
    QLabel* LabelUnderBox();
    // Keeps a dialog's control (its OK) off while any of the boxes refuses
    // its text.
    static void KeepOffWhileRefused(QWidget& control, const std::vector<RefusalNote*>& notices);

  signals:
    // The box began or stopped refusing its text, after the note was shown or
    // taken away.
    void refusedChanged(bool refused);
    // The note shown changed (also to none), after it was shown.
    void noteChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Mark(bool refused);
    // Places the floating note at the box and shows it while the box shows.
    void Place();
    // Whether a place on the screen lies over another box of the window.
    bool CoversAnotherBox(const QRect& place) const;
    void Watch();
    void Unwatch();

    QWidget& box_;
    QPointer<QLabel> label_;
    QLabel* floating_ = nullptr;
    QString text_;
    // The box and the widgets it lies in, whose moves the floating note
    // follows.
    std::vector<QPointer<QWidget>> watched_;
};
