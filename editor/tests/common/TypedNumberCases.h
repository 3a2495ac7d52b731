#pragma once

#include "Patience.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

// Texts a user types into a number box, in the desktop locales that write
// numbers differently, and the value each means: the desktop's decimal
// separator and "." are each the decimal point, group separators as the
// desktop shows them change nothing, and anything else is no number. Where
// the desktop groups with "." a point followed by exactly three digits reads
// two ways ("12.500": 12500 or 12,5), so it is no number either, and its
// note names both.
struct TypedNumberCase
{
    const char* locale;
    QString typed;
    std::optional<double> value; // none: refused
    // What the note of a refused text names besides the text itself.
    QStringList named = {};
};

inline const std::vector<TypedNumberCase>& DecimalCases()
{
    static const std::vector<TypedNumberCase> cases = {
        {"C", "2.5", 2.5},
        {"C", "2,5", std::nullopt},
        {"C", "1,234.5", 1234.5},
        {"C", "2.5x", std::nullopt},
        {"C", "12.500", 12.5},
        {"pl_PL", "2,5", 2.5},
        {"pl_PL", "2.5", 2.5},
        {"pl_PL", "1 234,5", 1234.5},
        {"pl_PL", QStringLiteral("1\u00a0234,5"), 1234.5},
        {"pl_PL", QStringLiteral("1\u202f234,5"), 1234.5},
        {"pl_PL", "1.234,5", std::nullopt},
        {"pl_PL", "2,5,1", std::nullopt},
        {"pl_PL", "abc", std::nullopt},
        {"pl_PL", "12.500", 12.5},
        {"uk_UA", "2,5", 2.5},
        {"uk_UA", "2.5", 2.5},
        {"uk_UA", QStringLiteral("1\u00a0234,5"), 1234.5},
        {"uk_UA", "12 34,5", std::nullopt},
        {"uk_UA", "12.500", 12.5},
        {"ru_RU", "2,5", 2.5},
        {"ru_RU", "2.5", 2.5},
        {"ru_RU", "1 234,5", 1234.5},
        {"ru_RU", QStringLiteral("2,5\u0441"), std::nullopt},
        {"de_DE", "2,5", 2.5},
        {"de_DE", "2.5", 2.5},
        {"de_DE", "1.234,5", 1234.5},
        {"de_DE", "1.234.567", 1234567},
        {"de_DE", "2,5.1", std::nullopt},
        {"de_DE", "", std::nullopt},
        {"de_DE", "12.500", std::nullopt, {"12500", "12,5"}},
        {"de_DE", "10.000", std::nullopt, {"10000", "10"}},
        {"de_DE", "12,5", 12.5},
        {"de_DE", "12500", 12500},
        {"de_DE", "0.500", 0.5},
        {"de_DE", "12.5000", 12.5},
    };
    return cases;
}

// Whole numbers and what they read as; a box takes one within its range
// and refuses any other, one below or above it as well as a decimal or a
// word.
inline const std::vector<TypedNumberCase>& WholeCases()
{
    static const std::vector<TypedNumberCase> cases = {
        {"C", "3", 3},
        {"C", "2.5", std::nullopt},
        {"C", "2,5", std::nullopt},
        {"C", "3x", std::nullopt},
        {"C", "-1", -1},
        {"C", "60", 60},
        {"pl_PL", "3", 3},
        {"pl_PL", "2,5", std::nullopt},
        {"pl_PL", "0", 0},
        {"pl_PL", "1999", 1999},
        {"uk_UA", " 3 ", 3},
        {"uk_UA", "2,5", std::nullopt},
        {"uk_UA", "-7", -7},
        {"uk_UA", "101", 101},
        {"ru_RU", "2.5", std::nullopt},
        {"de_DE", "3", 3},
        {"de_DE", "2,5", std::nullopt},
        {"de_DE", "", std::nullopt},
        {"de_DE", "10001", 10001},
        {"de_DE", "0", 0},
    };
    return cases;
}

inline QLocale CaseLocale(const TypedNumberCase& c)
{
    return QLocale(QString::fromLatin1(c.locale));
}

inline void SendFocus(QWidget& box, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &event);
}

// Types the text key by key; a character beyond ASCII comes as a key event
// carrying it, as from a keyboard layout that has it.
inline void TypeKeys(QWidget& box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(&box, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&box, &release);
    }
}

// The text of a number box: a line edit or a spin box.
inline QString TextOf(const QWidget& box)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&box))
        return spin->text();
    const auto* edit = qobject_cast<const QLineEdit*>(&box);
    EXPECT_NE(edit, nullptr);
    return edit ? edit->text() : QString();
}

// The user clicks into the box in its active window, replaces its text by
// typing and leaves the box with Tab.
inline void TypeAndTab(QWidget& box, const QString& typed)
{
    QWidget* window = box.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs)) << "the box's window to be active";
    box.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box.hasFocus());
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    TypeKeys(box, typed);
    QTest::keyClick(&box, Qt::Key_Tab);
    EXPECT_FALSE(box.hasFocus()) << "Tab leaves the box";
}

// Puts a shown window mid-screen, or with its lower edge on the lower edge
// of the screen's room for windows.
inline void PlaceWindow(QWidget& window, bool atBottom)
{
    const QRect screen = window.screen()->availableGeometry();
    const int height = window.frameGeometry().height();
    window.move(screen.left() + 40,
                atBottom ? screen.bottom() + 1 - height : screen.top() + screen.height() / 4);
}

// Every other case stands at the screen's lower edge.
inline bool AtBottom(std::size_t caseIndex)
{
    return caseIndex % 2 == 1;
}

// Where a box's note stood, in screen coordinates, and the boxes beside it.
struct NotePlace
{
    bool shown = false;
    QRect note;
    QRect box;
    QRect screen;
    std::vector<QRect> otherBoxes;
    // Whether the box's text is marked as refused (not the usual colour).
    bool marked = false;
    // Whether the note has the room its text takes at its width.
    bool whole = false;
};

inline QRect OnScreen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// What the user sees of the box's note: the shown text that says it.
inline NotePlace PlaceOfNote(const QWidget& box, const QString& note)
{
    NotePlace place;
    place.box = OnScreen(box);
    place.screen = box.screen()->availableGeometry();
    place.marked = box.palette().color(QPalette::Text) != QPalette().color(QPalette::Text);
    QList<QWidget*> widgets = box.window()->findChildren<QWidget*>();
    widgets += QApplication::topLevelWidgets();
    for (const QWidget* w : widgets) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!note.isEmpty() && label && label->isVisible() && label->text() == note) {
            place.shown = true;
            place.note = OnScreen(*label);
            place.whole = label->height() >= (label->wordWrap() ? label->heightForWidth(label->width())
                                                                : label->sizeHint().height());
        }
        const QWidget* parent = w->parentWidget();
        const bool part =
            qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
        const bool input = qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
                           (qobject_cast<const QLineEdit*>(w) && !part);
        if (input && w != &box && w->isVisible() && w->window() == box.window())
            place.otherBoxes.push_back(OnScreen(*w));
    }
    return place;
}

// The note shows whole on the screen, under the box (over it only where the
// screen has no room under it), across the box's columns, and over neither
// the box nor another box of its window.
inline void ExpectNoteUnderTheBox(const NotePlace& place)
{
    ASSERT_TRUE(place.shown) << "the note is shown";
    EXPECT_TRUE(place.marked) << "the box's text is marked";
    EXPECT_TRUE(place.whole) << "the note has room for its whole text";
    EXPECT_TRUE(place.screen.contains(place.note)) << "the note lies on the screen";
    EXPECT_FALSE(place.note.intersects(place.box)) << "the note lies over the box";
    for (const QRect& other : place.otherBoxes)
        EXPECT_FALSE(place.note.intersects(other)) << "the note lies over another box";
    const bool under = place.note.top() > place.box.bottom();
    const bool roomUnder = place.box.bottom() + place.note.height() < place.screen.bottom();
    EXPECT_TRUE(under || (!roomUnder && place.note.bottom() < place.box.top()))
        << "the note stands under the box, or over it at the screen's edge";
    EXPECT_TRUE(place.note.left() <= place.box.right() && place.note.right() >= place.box.left())
        << "the note lies across the box's columns";
}
