#pragma once

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>
#include <QWidget>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

// Texts a user types into a number box, in the desktop locales that write
// numbers differently, and the value each means: the desktop's decimal
// separator and "." are each the decimal point, group separators as the
// desktop shows them change nothing, and anything else is no number.
struct TypedNumberCase
{
    const char* locale;
    QString typed;
    std::optional<double> value; // none: refused
};

inline const std::vector<TypedNumberCase>& DecimalCases()
{
    static const std::vector<TypedNumberCase> cases = {
        {"C", "2.5", 2.5},
        {"C", "2,5", std::nullopt},
        {"C", "1,234.5", 1234.5},
        {"C", "2.5x", std::nullopt},
        {"pl_PL", "2,5", 2.5},
        {"pl_PL", "2.5", 2.5},
        {"pl_PL", "1 234,5", 1234.5},
        {"pl_PL", QStringLiteral("1\u00a0234,5"), 1234.5},
        {"pl_PL", QStringLiteral("1\u202f234,5"), 1234.5},
        {"pl_PL", "1.234,5", std::nullopt},
        {"pl_PL", "2,5,1", std::nullopt},
        {"pl_PL", "abc", std::nullopt},
        {"uk_UA", "2,5", 2.5},
        {"uk_UA", "2.5", 2.5},
        {"uk_UA", QStringLiteral("1\u00a0234,5"), 1234.5},
        {"uk_UA", "12 34,5", std::nullopt},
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
    };
    return cases;
}

inline const std::vector<TypedNumberCase>& WholeCases()
{
    static const std::vector<TypedNumberCase> cases = {
        {"C", "3", 3},
        {"C", "2.5", std::nullopt},
        {"C", "2,5", std::nullopt},
        {"C", "3x", std::nullopt},
        {"pl_PL", "3", 3},
        {"pl_PL", "2,5", std::nullopt},
        {"uk_UA", " 3 ", 3},
        {"uk_UA", "2,5", std::nullopt},
        {"ru_RU", "2.5", std::nullopt},
        {"de_DE", "3", 3},
        {"de_DE", "2,5", std::nullopt},
        {"de_DE", "", std::nullopt},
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

// The user enters the box, replaces its text with the typed one and leaves.
inline void TypeAndLeave(QWidget& box, const QString& typed)
{
    SendFocus(box, QEvent::FocusIn);
    auto* edit = qobject_cast<QLineEdit*>(&box);
    if (!edit)
        edit = box.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    TypeKeys(box, typed);
    SendFocus(box, QEvent::FocusOut);
}
