/*
 * Tests the prompting layer: ScriptedPrompter answers from a queue and records every prompt,
 * PrompterGuard swaps what Prompter() returns for one scope, and QtPrompter shows real message
 * boxes that RunModal answers from inside the test. The QtPrompter tests read captions, the title
 * and label layout off the live QMessageBox and close it by clicking a button, which ends Ask or
 * Show. ToQtFileFilter is checked on pipe-separated filters.
 */
#include "ModalRun.h"
#include "QtPrompter.h"
#include "ScriptedPrompter.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

// The queued No answers the first Ask; once the queue is empty Ask returns its default, and with
// PromptButton::None as default the first offered button, Retry. The queued name answers the open
// dialog, while the save dialog with nothing queued gets an empty name.
TEST(ScriptedPrompter, AnswersFromTheScriptThenWithDefaults)
{
    ScriptedPrompter prompter;
    prompter.QueueAnswer(PromptButton::No);
    prompter.QueueFileName("/tmp/a.lds");
    const QList<PromptButton> yesNoCancel = {PromptButton::Yes, PromptButton::No, PromptButton::Cancel};

    EXPECT_EQ(prompter.Ask(PromptKind::Confirmation, "Confirm", "Save?", yesNoCancel, PromptButton::Yes),
              PromptButton::No);
    EXPECT_EQ(prompter.Ask(PromptKind::Confirmation, "Confirm", "Again?", yesNoCancel, PromptButton::Cancel),
              PromptButton::Cancel);
    EXPECT_EQ(prompter.Ask(PromptKind::Warning, "Warning", "No default",
                           {PromptButton::Retry, PromptButton::Abort}, PromptButton::None),
              PromptButton::Retry);
    prompter.Show(PromptKind::Error, "Error", "Broken");
    EXPECT_EQ(prompter.OpenFileName("Open", "/tmp", "*.lds"), "/tmp/a.lds");
    EXPECT_EQ(prompter.SaveFileName("Save", "/tmp", "*.lds", "diagram"), "");

    // Texts records each message, and a fixed "open file" or "save file" for each file dialog, in
    // call order.
    EXPECT_EQ(prompter.Texts(),
              QStringList({"Save?", "Again?", "No default", "Broken", "open file", "save file"}));
    EXPECT_EQ(prompter.Prompts()[3].kind, PromptKind::Error);
}

TEST(Prompter, GuardInstallsAndRestores)
{
    ScriptedPrompter outer;
    ScriptedPrompter inner;
    {
        PrompterGuard a(outer);
        {
            // Guards nest: each points Prompter() at its prompter for its scope and puts the
            // previous one back when it ends, so "outer" reaches outer only.
            PrompterGuard b(inner);
            Prompter().Show(PromptKind::Information, "", "inner");
        }
        Prompter().Show(PromptKind::Information, "", "outer");
    }
    EXPECT_EQ(inner.Texts(), QStringList({"inner"}));
    EXPECT_EQ(outer.Texts(), QStringList({"outer"}));
    EXPECT_NE(&Prompter(), &outer);
}

TEST(QtPrompter, ShowsCaptionsAndReturnsTheButtonClicked)
{
    QtPrompter prompter;
    prompter.SetButtonText(PromptButton::Yes, "Так");
    prompter.SetButtonText(PromptButton::No, "Ні");
    prompter.SetButtonText(PromptButton::Cancel, "Скасувати");
    // Empty text puts back Qt's own caption, which is why Cancel is only checked to contain
    // "Cancel".
    prompter.SetButtonText(PromptButton::Cancel, ""); // back to Qt's caption

    QStringList seen;
    QString title;
    PromptButton answer = PromptButton::None;
    RunModal(
        "a question to answer No",
        [&] {
            answer =
                prompter.Ask(PromptKind::Confirmation, "Підтвердження", "Зберегти?",
                             {PromptButton::Yes, PromptButton::No, PromptButton::Cancel}, PromptButton::Yes);
        },
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Any other window is declined by returning false.
            if (!box)
                return false;
            title = box->windowTitle();
            for (QMessageBox::StandardButton button :
                 {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                seen << (box->button(button) ? box->button(button)->text() : QString());
            // The caption of the default button is the fourth entry; Yes was the default, so it
            // reads as the Yes caption set above.
            seen << (box->defaultButton() ? box->defaultButton()->text() : QString());
            // Clicking No closes the box, which lets Ask return PromptButton::No.
            box->button(QMessageBox::No)->click();
            return true;
        });
    EXPECT_EQ(answer, PromptButton::No);
    EXPECT_EQ(title, "Підтвердження");
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], "Так");
    EXPECT_EQ(seen[1], "Ні");
    EXPECT_TRUE(seen[2].contains("Cancel")) << seen[2].toStdString();
    EXPECT_EQ(seen[3], "Так");
}

// A file name longer than a box is wide still shows whole: it wraps onto
// further lines instead of being cut at the box's edge.
TEST(QtPrompter, ALongFileNameInABoxShowsWhole)
{
    QtPrompter prompter;
    // The path is 255 characters long ("/tmp/", 246 digits, ".lds") and has no space at which a
    // label could normally wrap.
    const QString text =
        "/tmp/" + QString(246, u'7') + ".lds: " + QString::fromUtf8("Brak miejsca na urządzeniu");
    QString shown;
    int needed = 0;
    int width = 0;
    RunModal(
        "a box with a long file name to read",
        [&] { prompter.Show(PromptKind::Error, QStringLiteral("Error"), text); },
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            // The message label is found by the object name Qt gives it; if it is missing, shown
            // stays empty and the comparison below fails.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = label->text();
                needed = label->minimumSizeHint().width();
                width = label->width();
            }
            box->button(QMessageBox::Ok)->click();
            return true;
        });
    // U+200B characters may be inserted as break points; without them the shown text must equal
    // the original exactly.
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)), text);
    EXPECT_GT(width, 0);
    // A minimum width no larger than the label's width means the label needs no more room than it
    // has.
    EXPECT_LE(needed, width);
}

TEST(QtPrompter, TurnsPipeFiltersIntoQtFilters)
{
    struct Case
    {
        QString filter;
        QString expected;
    };
    // Each "description|patterns" pair becomes "description (patterns)" with ';' turned into
    // spaces, and pairs are joined by ";;"; a description already ending in its pattern is not
    // repeated, and text without a pipe or empty text stays as it is.
    const Case cases[] = {
        {"Ladder Diagram Scheme (*.lds)|*.lds", "Ladder Diagram Scheme (*.lds)"},
        {"Forth code|*.f;*.fth|All files|*", "Forth code (*.f *.fth);;All files (*)"},
        {"Images (*.png *.bmp)", "Images (*.png *.bmp)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToQtFileFilter(c.filter), c.expected) << c.filter.toStdString();
}
