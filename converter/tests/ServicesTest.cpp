/*
 * Tests for the services that reach outside the program. They cover the shutdown action through a
 * recording process runner, the real QProcess runner, URL and local-path opening through a
 * recording opener, the shipped help pages and their links, the Qt message boxes answered by
 * clicking their buttons, and the Qt file-filter conversion. Message boxes go to
 * TScriptedMessageBoxes, so each test can count them: none on success, one on a refusal.
 */
#include "AnswerBox.h"
#include "MessageBoxes.h"
#include "QtMessageBoxes.h"
#include "ShellServices.h"
#include "Shutdown.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using namespace sabrelune;

TEST(ShutdownAction, RunsTheSystemCommandOfEachEntry)
{
    // One row per ShutdownAction index. command is what the runner must have received, and closes
    // tells whether the close callback must have run.
    struct Case
    {
        int index;
        QStringList command; // empty: no command
        bool closes;
    };
    // Index 0 only runs the close callback, and 1 to 5 each run one command without closing. 6 and
    // -1 are out of range and do nothing, not even show a box. Index 2 uses the session id given
    // as the last argument.
    const Case cases[] = {
        {0, {}, true},
        {1, {"systemctl", "poweroff"}, false},
        {2, {"loginctl", "terminate-session", "c7"}, false},
        {3, {"systemctl", "reboot"}, false},
        {4, {"systemctl", "hibernate"}, false},
        {5, {"systemctl", "suspend"}, false},
        {6, {}, false},
        {-1, {}, false},
    };
    for (const Case& c : cases) {
        // Fresh fakes for each case, so a command or box from one index cannot count toward the
        // next.
        TRecordingProcessRunner runner;
        TScriptedMessageBoxes messages;
        bool closed = false;
        ShutdownAction(
            c.index, runner, messages, [&] { closed = true; }, "c7");
        if (c.command.isEmpty())
            EXPECT_TRUE(runner.commands.empty()) << c.index;
        else
            EXPECT_EQ(runner.commands, std::vector<QStringList>{c.command}) << c.index;
        EXPECT_EQ(closed, c.closes) << c.index;
        EXPECT_TRUE(messages.shown().empty()) << c.index;
    }
}

TEST(ShutdownAction, RefusedActionIsReported)
{
    TRecordingProcessRunner runner;
    // A nonzero exit code from the runner stands for the system refusing the command.
    runner.exitCode = 1;
    TScriptedMessageBoxes messages;
    EXPECT_FALSE(ShutdownAction(3, runner, messages, {}, "c7"));
    ASSERT_EQ(messages.shown().size(), 1u);
    // The error text names the command with its arguments joined by a space.
    EXPECT_TRUE(messages.shown()[0].text.contains("systemctl reboot"));
    // Only the icon bits are compared, so the button bits in flags do not matter.
    EXPECT_EQ(messages.shown()[0].flags & mb::IconMask, mb::IconError);
}

TEST(ProcessRunner, ReportsTheExitCodeAndAMissingProgram)
{
    TQProcessRunner runner;
    // The exit code of sh, 3, is passed through; a program that cannot start gives -1.
    EXPECT_EQ(runner.Run("sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(runner.Run("/nonexistent/program", {}), -1);
}

TEST(OpenURL, OpensOnlyWebAndMailAddresses)
{
    struct Case
    {
        const char* target;
        bool opened;
    };
    // Only http, https and mailto targets are opened. Other schemes, bare paths and the empty
    // string are refused with one box each.
    const Case cases[] = {
        {"https://sabrelune.example.org/", true},
        {"http://example.org/a?b=c", true},
        {"mailto:support@example.org", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"", false},
    };
    for (const Case& c : cases) {
        TRecordingShellOpener opener;
        TScriptedMessageBoxes messages;
        EXPECT_EQ(OpenURL(c.target, opener, messages), c.opened) << c.target;
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u) << c.target;
        EXPECT_EQ(messages.shown().size(), c.opened ? 0u : 1u) << c.target;
        // The test expects BusyCount back at zero after every call, refused or not.
        EXPECT_EQ(BusyCount(), 0);
    }
    TRecordingShellOpener opener;
    // The path with a space becomes a file URL through QUrl::fromLocalFile, which is what the
    // opener must receive.
    OpenLocalPath("/tmp/a b.wav", opener);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile("/tmp/a b.wav"));
}

namespace {
// Shows a box through `show` and clicks its button with `text`, recording
// the box's text and every button caption in order.
void ClickInBox(const QString& text, const std::function<void()>& show, QStringList* captions,
                QString* boxText)
{
    sabrelune::testing::AnswerBox("a box to click " + text, show, [=](QMessageBox& box) {
        *boxText = box.text();
        QList<QAbstractButton*> buttons = box.buttons();
        // Buttons are sorted by x, so captions are recorded in their order on screen.
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* b : buttons)
            captions->append(b->text());
        for (QAbstractButton* b : buttons)
            if (b->text() == text) {
                b->click();
                return;
            }
        // When no button carries the caption, the box is rejected so the dialog still closes.
        box.reject();
    });
}
} // namespace

// The shipped help: both pages the Help commands open are there, and every
// link between pages leads to a page that is there too.
TEST(ShippedHelp, PagesOpenAndTheirLinksResolve)
{
    // HelpFolder is given the converter folder of the source tree, so the help is checked as it
    // lies there.
    const QString folder = HelpFolder(QStringLiteral(KS_SOURCE_DIR "/converter"));
    TRecordingShellOpener opener;
    for (const char* page : {"Overview.htm", "Step1-Getting started.htm"}) {
        ASSERT_NO_THROW(ShowHelpPage(folder, QString::fromLatin1(page), opener)) << page;
        QFile file(QDir(folder).filePath(QString::fromLatin1(page)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        const QString html = QString::fromUtf8(file.readAll());
        static const QRegularExpression kHref(QStringLiteral("href=\"([^\"]+)\""));
        int links = 0;
        for (const QRegularExpressionMatch& m : kHref.globalMatch(html)) {
            // Each href is resolved against the page's own file URL, so relative links, including
            // ones with spaces, are checked against real files.
            const QUrl target = QUrl::fromLocalFile(file.fileName()).resolved(QUrl(m.captured(1)));
            EXPECT_TRUE(QFileInfo(target.toLocalFile()).isFile())
                << page << " links to " << m.captured(1).toStdString();
            ++links;
        }
        // A page with no links would pass the loop, so at least one link is required.
        EXPECT_GT(links, 0) << page;
    }
    // Both pages went through the opener in order; the second is checked by its full path.
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[1], QUrl::fromLocalFile(folder + "/Step1-Getting started.htm"));
}

TEST(QtMessageBoxes, DialogButtonsGetTheGivenCaptions)
{
    TQtMessageBoxes boxes;
    QStringList captions;
    QString text;
    DialogResult r = DialogResult::None;
    ClickInBox(
        "Oui à tous",
        [&] {
            // The third caption is empty while BtnCancel is asked for. The count of four below
            // shows that a Cancel button still appears.
            r = boxes.ShowMessageDialog("File \"x\" already exists.\r\n\r\nOverwrite?", "Overwrite file?",
                                        DialogType::Confirmation, {"Oui", "Non", "", "Oui à tous"},
                                        BtnYes | BtnNo | BtnCancel | BtnYesToAll);
        },
        &captions, &text);
    EXPECT_EQ(r, DialogResult::YesToAll);
    // The CR LF pairs in the message come out as plain newlines.
    EXPECT_EQ(text, "File \"x\" already exists.\n\nOverwrite?");
    EXPECT_TRUE(captions.contains("Oui"));
    EXPECT_TRUE(captions.contains("Non"));
    EXPECT_TRUE(captions.contains("Oui à tous"));
    EXPECT_EQ(captions.size(), 4);
}

TEST(QtMessageBoxes, MessageBoxAnswersThePressedButton)
{
    TQtMessageBoxes boxes;
    QStringList captions;
    QString text;
    DialogResult r = DialogResult::None;
    // The caption includes the mnemonic ampersand, as the button text does.
    ClickInBox(
        "&No",
        [&] { r = boxes.ShowMessageBox("Sure?", "Q", mb::YesNoCancel | mb::IconQuestion | mb::DefButton2); },
        &captions, &text);
    EXPECT_EQ(r, DialogResult::No);
    // YesNoCancel gives exactly three buttons.
    EXPECT_EQ(captions.size(), 3);
}

// A box naming a long path shows it whole: the text wraps within the box,
// which stays on the screen, rather than running past its right edge. Leaves
// a picture of the box in the build folder.
TEST(QtMessageBoxes, LongPathWrapsWithinTheScreen)
{
    // A 252-character name with no spaces, plus the folder, makes a path far too long for one line
    // and offers no ordinary place to wrap.
    const QString path = "/home/user/Music/" + QString(252, u'x') + ".mp3";
    const QString text = "Create file error! Error code: 12\r\n\r\n\"" + path + "\": File name too long";
    QRect screen, frame;
    int labelWidth = 0, neededWidth = 0, labelHeight = 0, neededHeight = 0;
    QString shown;
    TQtMessageBoxes boxes;
    sabrelune::testing::AnswerBox(
        "a box with a long path to look at",
        [&] { boxes.ShowMessageBox(text, "Error", mb::Ok | mb::IconInformation); },
        [&](QMessageBox& box) {
            // qt_msgbox_label is the object name QMessageBox gives its text label.
            const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            if (label) {
                labelWidth = label->width();
                // The needed width and the height for the current width are compared with the
                // label's real size below, so cut-off text fails.
                neededWidth = label->minimumSizeHint().width();
                labelHeight = label->height();
                neededHeight = label->heightForWidth(label->width());
            } else {
                ADD_FAILURE() << "the box has no label";
            }
            screen = box.screen()->availableGeometry();
            frame = box.frameGeometry();
            shown = box.text();
            const QString folder = QStringLiteral(SABRELUNE_SCREENSHOT_DIR);
            QDir().mkpath(folder);
            // The save itself is checked, so a picture that cannot be written counts as a failure.
            EXPECT_TRUE(box.grab().save(folder + "/sabrelune-long-path-box.png"));
            box.accept();
        });
    EXPECT_TRUE(screen.contains(frame)) << frame.width() << " wide on a screen of " << screen.width();
    EXPECT_LE(neededWidth, labelWidth);
    EXPECT_LE(neededHeight, labelHeight);
    // With the zero-width spaces (U+200B) removed, the shown text must equal DisplayText of the
    // original. The box therefore adds nothing but break points.
    EXPECT_EQ(shown.remove(QChar(0x200B)), DisplayText(text)) << "only break opportunities are added";
}

TEST(QtFileFilter, TurnsTheFilterIntoQtFormWithBothLetterCases)
{
    // Each pattern keeps its own spelling and gains a lowercase form, and also an uppercase form
    // when it was mixed case. So *.MP3 adds *.mp3 and *.Wav adds *.wav and *.WAV, while *.* stays
    // as it is and pairs are joined by ;;.
    EXPECT_EQ(QtFileFilter("Audio|*.MP3;*.Wav|All Files|*.*"),
              "Audio (*.MP3 *.mp3 *.Wav *.wav *.WAV);;All Files (*.*)");
}
