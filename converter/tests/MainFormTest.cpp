// The main window: the first start, a missing input-types file, the
// Convert-to commands, Exit, the Settings command, help and the other
// Help-menu commands, and screenshots for review.
#include "TestWindow.h"

#include "AboutForm.h"
#include "IniFile.h"
#include "Mp3AdvForm.h"
#include "SettingsForm.h"
#include "res.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace sabrelune;
using namespace sabrelune::testing;

namespace {

// Exact-match linear search of the fake engine's call log, so "L.kbps(128)" matches only that
// whole line and never a longer one that contains it.
bool Logged(const fakes::CallLog& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

QString Setting(const TTestWindow& t, const QString& section, const QString& key)
{
    TIniFile ini;
    ini.Load(t.settingsFile());
    return ini.ReadString(section, key, "<none>");
}

// Four files in the list, the last with tags, the second selected: the
// window as the screenshots show it.
void FillSampleList(TTestWindow& t, TMainForm& w)
{
    // Only the fourth file, evening.ogg, gets tags; the fake information source holds them under
    // the exact path MakeFile returned, so the key is files[3] and not the bare name.
    fakes::TFakeInformation::Tags tags;
    tags.artist = "Sample Artist";
    tags.album = "Samples";
    tags.genre = "Ambient";
    tags.year = 2009;
    tags.properties = "44 kHz; Stereo; 16 Bits";
    QStringList files;
    for (const char* name : {"tone-440.wav", "chord.wav", "rain.wav", "evening.ogg"})
        files << t.MakeFile(QString("samples/") + name);
    t.engine.information->tags[files[3]] = tags;
    w.fileList().AddFiles(files);
    // Selects row 1, chord.wav, as a whole row, then sizes the window to 1000 by 420 for the
    // pictures.
    w.listView().selectionModel()->select(w.model().index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.resize(1000, 420);
    // Lets the resize and the selection take effect before a caller grabs the window.
    ProcessEvents();
}

QString ScreenshotFolder()
{
    const QString folder = QStringLiteral(SABRELUNE_SCREENSHOT_DIR);
    // mkpath also succeeds when the folder already exists, so each test that saves pictures can
    // call this first.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST(MainWindow, FirstStart)
{
    TTestWindow t;
    TMainForm& w = t.Create();
    EXPECT_TRUE(w.IsSetUp());
    EXPECT_TRUE(QFile::exists(t.settingsFile()));
    // The fake screen is 1600 by 1000 and the window opens centred on it: a 900 by 560 window
    // lands at (350, 220).
    EXPECT_EQ(w.geometry().topLeft(), QPoint((1600 - w.width()) / 2, (1000 - w.height()) / 2));
    EXPECT_EQ(w.windowTitle(), "Sabrelune");
    // With no files listed, pane 0 names the destination, here the music folder a first start
    // uses.
    EXPECT_EQ(w.StatusPane0(), "No files to write to " + t.musicFolder());
    EXPECT_EQ(w.StatusPane1(), "Convert to format: wma");
    // ConvertToActions is indexed by format number, so index 2 is WMA, the first-start format; the
    // count below shows exactly one action is checked.
    EXPECT_TRUE(w.ConvertToActions[2]->isChecked());
    EXPECT_EQ(std::count_if(w.ConvertToActions.begin(), w.ConvertToActions.end(),
                            [](QAction* a) { return a->isChecked(); }),
              1);
    const fakes::CallLog& log = t.engine.log;
    // Each line must appear somewhere in the log; their order is checked only for the one pair
    // below.
    for (const char* call : {"L.channels(2)", "L.mode(1)", "L.rate(44100)", "L.quality(5)", "L.kbps(128)",
                             "W.WMA(16)", "W.stream(-1)", "R.stream(-1)", "I.stream(-1)"})
        EXPECT_TRUE(Logged(log, call)) << call;
    // The LAME options come before the writer's format.
    EXPECT_LT(std::find(log.begin(), log.end(), "L.quality(5)"),
              std::find(log.begin(), log.end(), "W.WMA(16)"));
    // A normal first start shows no message box.
    EXPECT_TRUE(t.messages.shown().empty());
    EXPECT_EQ(w.ToolBarMain()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(w.ToolButton(w.ActionStartConvertion)->text(), "Convert");
    EXPECT_EQ(w.ToolButton(w.ActionDeleteAll)->text(), "Clear");
    EXPECT_EQ(w.ActionStartConvertion->text(), "Start Conversion...");
    // The Stop command stays hidden while nothing is converting.
    EXPECT_FALSE(w.ActionStopConvertion->isVisible());
}

TEST(MainWindow, MissingInputTypesFileEndsTheProgram)
{
    TTestWindow t;
    // Create(false) leaves out sabrelune.dat, the file the error text names, so setup stops early.
    TMainForm& w = t.Create(false);
    EXPECT_FALSE(w.IsSetUp());
    // ASSERT keeps the index into shown() below in range.
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text,
              "Cannot find \"" + t.programFolder() +
                  "/sabrelune.dat\".\r\n\r\nPlease re-install the program and try again.");
    EXPECT_EQ(t.messages.shown()[0].caption, "Error");
    EXPECT_EQ(t.messages.shown()[0].flags, mb::IconWarning);
    // The window is checked as hidden only after pending events have run.
    ProcessEvents();
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, ConvertToFromTheConvertButtonMenu)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    QToolButton* convert = w.ToolButton(w.ActionStartConvertion);
    // The Convert button's drop-down is the Convert-to menu; in MenuButtonPopup mode its arrow
    // opens the menu while a plain click runs the command.
    ASSERT_EQ(convert->menu(), w.PMConvertTo());
    EXPECT_EQ(convert->popupMode(), QToolButton::MenuButtonPopup);
    QStringList order;
    for (QAction* a : w.PMConvertTo()->actions())
        order << a->text();
    // The menu order differs from the format numbers: the third entry, MP3, is format 1, while
    // WMA, format 2, is the second entry.
    EXPECT_EQ(order, QStringList({"WAV", "WMA", "MP3", "MP2", "OGG", "VOX", "ADPCM", "GSM", "G723", "G726",
                                  "a-Law", "u-Law"}));
    // Cleared so the checks below see only the calls the menu choice caused.
    t.engine.log.clear();
    w.PMConvertTo()->actions()[2]->trigger();
    EXPECT_TRUE(w.ConvertToActions[1]->isChecked());
    EXPECT_EQ(w.vars().OutputFormat, 1);
    // MP3 chosen from the menu with the default preset sends L.preset(8) and then sets the writer
    // to 44100 Hz, 2 channels, 128 kbps.
    EXPECT_TRUE(Logged(t.engine.log, "L.preset(8)"));
    EXPECT_TRUE(Logged(t.engine.log, "W.MP3(44100,2,128)"));
    EXPECT_EQ(w.StatusPane1(), "Convert to format: mp3");
}

TEST(MainWindow, ExitSavesSettingsAndPlacementLikeTheCloseBox)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    // ConvertToActions[4] is OGG, stored below as OutputFormat "4".
    w.ConvertToActions[4]->trigger();
    w.setGeometry(120, 80, 700, 450);
    // Exit must store the same values as closing the window with its close box.
    w.ActionExit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Setting(t, "Format", "OutputFormat"), "4");
    EXPECT_EQ(Setting(t, "Form", "x"), "120");
    EXPECT_EQ(Setting(t, "Form", "y"), "80");
    EXPECT_EQ(Setting(t, "Form", "width"), "700");
    EXPECT_EQ(Setting(t, "Form", "height"), "450");
    // "0" because setGeometry leaves the window unmaximized.
    EXPECT_EQ(Setting(t, "Form", "maximized"), "0");
    // Destroy and a second CreateShown on the same TTestWindow reuse its folders, so the new
    // window reads the file the first one wrote.
    t.Destroy();
    TMainForm& again = t.CreateShown();
    EXPECT_EQ(again.geometry(), QRect(120, 80, 700, 450));
    EXPECT_TRUE(again.ConvertToActions[4]->isChecked());
}

// A settings file without a whole placement (as after a first start that
// stopped early, or an edited one) opens the window as on a first start:
// centred at its first size, wholly on the screen.
TEST(MainWindow, MissingOrPartialPlacementOpensAsOnAFirstStart)
{
    // No Form section at all; a Form section without y and height; and one whose y is not a
    // number. Each must fall back to the first-start placement.
    const char* files[] = {
        "[Format]\nOutputFormat=0\n",
        "[Form]\nx=0\nwidth=700\n",
        "[Form]\nx=0\ny=none\nwidth=700\nheight=450\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TTestWindow t;
        // This path is the settings file the window reads: the MP3 test below writes a value here
        // and the error text then names t.settingsFile().
        t.MakeFile("config/Sabrelune/mdf7.dll", file);
        TMainForm& w = t.CreateShown();
        // 900 by 560 is the first-start size, and the position follows the same centring as in
        // FirstStart.
        EXPECT_EQ(w.size(), QSize(900, 560));
        EXPECT_EQ(w.pos(), QPoint((1600 - w.width()) / 2, (1000 - w.height()) / 2));
        // frameGeometry includes the window frame, so the whole frame must lie on the fake screen.
        EXPECT_TRUE(QRect(t.screen).contains(w.frameGeometry()));
        // A broken placement is passed over without a message box.
        EXPECT_TRUE(t.messages.shown().empty());
    }
}

TEST(MainWindow, SettingsCancelChangesNothing)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    t.engine.log.clear();
    bool shown = false;
    // The scripted dialog runner calls this instead of showing each dialog and takes its return
    // value as the dialog's result; any dialog other than Settings is rejected untouched.
    t.dialogs.script = [&](QDialog& d) {
        auto* settings = qobject_cast<TSettingsForm*>(&d);
        if (!settings)
            return int(QDialog::Rejected);
        shown = true;
        // The dialog opens on the current format, WMA, at combo index 2, so the combo follows the
        // format numbers and not the menu order.
        EXPECT_EQ(settings->CBConvertTo->currentIndex(), 2);
        settings->CBConvertTo->setCurrentIndex(1);
        settings->RadioButtonInputDir->click();
        // Rejected after the format and destination choices were edited: none of these edits may
        // reach the window.
        return int(QDialog::Rejected);
    };
    w.ActionSettings->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.vars().OutputFormat, 2);
    // Clicking RadioButtonInputDir in the dialog does not reach UseSameDir once the dialog is
    // cancelled.
    EXPECT_FALSE(w.vars().UseSameDir);
    EXPECT_TRUE(w.ConvertToActions[2]->isChecked());
    EXPECT_EQ(w.StatusPane1(), "Convert to format: wma");
    EXPECT_EQ(w.StatusPane0(), "No files to write to " + t.musicFolder());
    // rfind with position 0 can match only at the start, so this asserts that no logged call
    // begins with "W.", that is, no writer call at all.
    for (const std::string& call : t.engine.log)
        EXPECT_NE(call.rfind("W.", 0), 0u) << call; // the writer is not touched
}

TEST(MainWindow, SettingsOkAppliesAndAConfirmedMp3DialogSurvivesACancel)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    // Combo index 1 is MP3, rbMP3Specify picks specified settings over a preset, and
    // RadioButtonInputDir writes beside the input files; all three are confirmed with Accepted.
    t.dialogs.script = [&](QDialog& d) {
        if (auto* settings = qobject_cast<TSettingsForm*>(&d)) {
            settings->CBConvertTo->setCurrentIndex(1);
            settings->rbMP3Specify->click();
            settings->RadioButtonInputDir->click();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    t.engine.log.clear();
    w.ActionSettings->trigger();
    EXPECT_EQ(w.vars().OutputFormat, 1);
    EXPECT_EQ(w.vars().OutputMP3Type, 1);
    EXPECT_TRUE(w.ConvertToActions[1]->isChecked());
    // Writing beside the input files leaves no destination folder to name, so pane 0 drops it.
    EXPECT_EQ(w.StatusPane0(), "No files");
    // OK saves at once: the settings file holds the new format without any Exit.
    EXPECT_EQ(Setting(t, "Format", "OutputFormat"), "1");
    EXPECT_TRUE(Logged(t.engine.log, "W.MP3(44100,2,128)"));
    // Specified MP3 settings send no LAME preset, unlike the menu choice in the test above.
    EXPECT_FALSE(Logged(t.engine.log, "L.preset(8)"));

    // The MP3 options confirmed in their own dialog stay when Settings is cancelled.
    t.dialogs.script = [&](QDialog& d) {
        if (auto* settings = qobject_cast<TSettingsForm*>(&d)) {
            // The Configure button opens the MP3 options dialog, which this same script answers
            // next while Settings is still open.
            settings->btnMP3SpecifyConfigure->click();
            return int(QDialog::Rejected);
        }
        if (auto* options = qobject_cast<TfrmMp3Adv*>(&d)) {
            EXPECT_EQ(options->windowTitle(), "MP3 Advanced Option");
            // The slider position is stored as the index Mp3AdvBitrate, not as a kbps value.
            options->SliderBitrate->setValue(11);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    w.ActionSettings->trigger();
    // The value confirmed in the MP3 options dialog survives the cancel of Settings.
    EXPECT_EQ(w.vars().Mp3AdvBitrate, 11);
}

TEST(MainWindow, RefusedMp3SettingsAreShownOnceAndTheDefaultsUsed)
{
    TTestWindow t;
    // With strictLame set, the fake LAME refuses out-of-range values, so quality 99 from the
    // settings file fails while the window starts.
    t.MakeFile("config/Sabrelune/mdf7.dll", "[Mp3Adv]\nMp3AdvQuality=99\n");
    t.engine.strictLame = true;
    TMainForm& w = t.Create();
    EXPECT_TRUE(w.IsSetUp());
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text, "The MP3 settings in \"" + t.settingsFile() +
                                              "\" cannot be used: quality 99 is out of range\r\n\r\n"
                                              "The default MP3 settings are used instead.");
    // Masking with IconMask compares only the icon bits of the flags and ignores any other bits.
    EXPECT_EQ(t.messages.shown()[0].flags & mb::IconMask, mb::IconError);
    // The refused quality is replaced by the default 5, and the writer is still set to WMA, so
    // setup completes.
    EXPECT_EQ(w.vars().Mp3AdvQuality, 5);
    EXPECT_TRUE(Logged(t.engine.log, "W.WMA(16)"));
}

TEST(MainWindow, HelpCommandsOpenTheirPageInTheBrowser)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    // The help pages are made after the window exists, so they are looked up only when each
    // command runs.
    const QString help = t.programFolder() + "/help/";
    t.MakeFile("program/help/Overview.htm", "<html></html>");
    t.MakeFile("program/help/Step1-Getting started.htm", "<html></html>");
    w.ActionHelpContent->trigger();
    w.ActionQuickStart->trigger();
    // shell.opened records every URL handed to the browser, in order, as local file URLs.
    EXPECT_EQ(t.shell.opened, (std::vector<QUrl>{QUrl::fromLocalFile(help + "Overview.htm"),
                                                 QUrl::fromLocalFile(help + "Step1-Getting started.htm")}));
    EXPECT_TRUE(t.messages.shown().empty());
}

TEST(MainWindow, HelpFailuresAreShownAndTheProgramGoesOn)
{
    struct Case
    {
        const char* name;
        bool withPages;
        bool browserOpens;
        QString text; // with %1 for the help folder
    };
    // Two failures: no page file, reported before the browser is asked; and an existing page that
    // the browser fails to open.
    const Case cases[] = {
        {"no help folder", false, true, "Cannot find \"%1/Overview.htm\"."},
        {"no browser", true, false, "HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!"},
    };
    for (const Case& c : cases) {
        TTestWindow t;
        TMainForm& w = t.CreateShown();
        if (c.withPages)
            t.MakeFile("program/help/Overview.htm", "<html></html>");
        // shell.result is what the fake browser reports when asked to open a page.
        t.shell.result = c.browserOpens;
        w.ActionHelpContent->trigger();
        ASSERT_EQ(t.messages.shown().size(), 1u) << c.name;
        // arg fills %1 with the help folder, giving the full page path in the first text.
        EXPECT_EQ(t.messages.shown()[0].text, c.text.arg(t.programFolder() + "/help")) << c.name;
        EXPECT_EQ(t.messages.shown()[0].flags & mb::IconMask, mb::IconError) << c.name;
        // With no page the browser is never asked; with a page it is asked once even though it
        // fails.
        EXPECT_EQ(t.shell.opened.size(), c.withPages ? 1u : 0u) << c.name;
        // The program goes on: the window stays up and its commands stay enabled.
        EXPECT_TRUE(w.isVisible()) << c.name;
        EXPECT_TRUE(w.ActionAddFile->isEnabled()) << c.name;
    }
}

TEST(MainWindow, HelpMenuLinksAboutAndDestinationFolder)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    w.ActionOnlineResources->trigger();
    w.ActionContactTechnicalSupport->trigger();
    w.ActionOpenDestinationFolder->trigger();
    // The three commands open in the order they were triggered; the first two URLs come from the
    // language texts and the third from the music folder.
    ASSERT_EQ(t.shell.opened.size(), 3u);
    EXPECT_EQ(t.shell.opened[0], QUrl(LangText("MSG_APP_HOMEPAGE")));
    EXPECT_EQ(t.shell.opened[1], QUrl(LangText("MSG_APP_SUPPORT_EMAIL")));
    EXPECT_EQ(t.shell.opened[2], QUrl::fromLocalFile(t.musicFolder()));
    QString about;
    // Records the About dialog's title as it is when the script runs, and accepts every dialog.
    t.dialogs.script = [&](QDialog& d) {
        if (qobject_cast<TfrmAbout*>(&d))
            about = d.windowTitle();
        return int(QDialog::Accepted);
    };
    w.ActionAbout->trigger();
    EXPECT_EQ(about, "About");
}

TEST(MainWindow, ShortcutsOfTheCommands)
{
    TTestWindow t;
    TMainForm& w = t.Create();
    // Pairs of a command and its expected key sequence, compared as QKeySequence values rather
    // than as text.
    const std::pair<QAction*, QKeySequence> cases[] = {
        {w.ActionAddFile, QKeySequence("Ctrl+O")},    {w.ActionStartConvertion, QKeySequence("F9")},
        {w.ActionPlaySource, QKeySequence("Ctrl+P")}, {w.ActionExit, QKeySequence("Alt+F4")},
        {w.ActionSelectAll, QKeySequence("Ctrl+A")},  {w.ActionSelectNone, QKeySequence("Ctrl+N")},
        {w.ActionDelete, QKeySequence("Del")},        {w.ActionMoveUp, QKeySequence("Ctrl+U")},
        {w.ActionMoveDown, QKeySequence("Ctrl+D")},   {w.ActionHelpContent, QKeySequence("F1")},
    };
    for (const auto& [action, keys] : cases)
        EXPECT_EQ(action->shortcut(), keys) << action->text().toStdString();
}

namespace {

// Puts the shipped language files in the "langres" folder beside the program.
void InstallShippedLanguages(const TTestWindow& t)
{
    // KS_SOURCE_DIR points into the source tree; the files are copied into a langres folder beside
    // the test's program folder.
    const QDir shipped(QStringLiteral(KS_SOURCE_DIR "/converter/langres"));
    ASSERT_TRUE(QDir().mkpath(t.programFolder() + "/langres"));
    // Only *.ini files count; an empty list would leave every language test below without
    // languages, so it stops here.
    const QStringList names = shipped.entryList({"*.ini"}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), t.programFolder() + "/langres/" + name))
            << name.toStdString();
}

// A destination folder that does not exist, its path as short as a user's.
QString MissingFolder()
{
    // rootPath plus a short name keeps the text near the length of a real user's path, much
    // shorter than a temporary folder.
    const QString missing = QDir::rootPath() + "no-such-music";
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_FALSE(QFileInfo::exists(missing));
    return missing;
}

// Whether a label shows the whole of its one-line text.
bool ShowsWholeText(const QLabel& label)
{
    // A hidden label shows nothing; otherwise its contents width must reach the pixel width its
    // font needs for the whole text on one line.
    return label.isVisible() &&
           label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(label.text());
}

} // namespace

// Both panes of the status bar show their whole text for every output format
// and destination, in each shipped language.
TEST(MainWindow, StatusBarPanesAreNotCut)
{
    struct Case
    {
        const char* languageFile;
        QString formatPrefix; // shows the language was loaded
    };
    // The expected prefix of pane 1 in each language shows that the language file was loaded,
    // since a refused file leaves the English texts.
    const Case cases[] = {
        {"english.ini", "Convert to format: "},
        {"ukrainian.ini", "Формат результату: "},
        {"polish.ini", "Format wyjściowy: "},
        {"russian.ini", "Формат вывода: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageFile);
        TTestWindow t;
        InstallShippedLanguages(t);
        // The stored LanguageFile picks the language at start, written here in the shipped
        // lower-case file name.
        t.MakeFile("config/Sabrelune/mdf7.dll",
                   QByteArray("[System]\nLanguageFile=") + c.languageFile + "\n");
        TMainForm& w = t.CreateShown();
        // Two files, so pane 0 shows its text for a non-empty list rather than the "No files"
        // text.
        w.fileList().AddFiles({t.MakeFile("in/a.wav"), t.MakeFile("in/b.wav")});
        w.resize(1000, 420);
        const auto* pane0 = w.findChild<QLabel*>("StatusPane0");
        const auto* pane1 = w.findChild<QLabel*>("StatusPane1");
        ASSERT_TRUE(pane0 && pane1);
        EXPECT_TRUE(pane1->text().startsWith(c.formatPrefix)) << pane1->text().toStdString();
        // The existing music folder, then a missing one as short as a user's,
        // which makes the longer text.
        const QString missing = MissingFolder();
        for (const QString& destination : {t.musicFolder(), missing}) {
            // Set directly in vars before each SetOutputFormat call, after which both panes are
            // checked.
            w.vars().OutputFileDir = destination;
            // All 12 formats, 0 to 11, since each format name changes the length of pane 1.
            for (int format = 0; format < 12; ++format) {
                w.SetOutputFormat(format);
                ProcessEvents();
                EXPECT_TRUE(ShowsWholeText(*pane1)) << pane1->text().toStdString();
                EXPECT_TRUE(ShowsWholeText(*pane0)) << pane0->text().toStdString();
            }
        }
        // After the loop the destination is the missing folder, whose path pane 0 must contain.
        EXPECT_TRUE(pane0->text().contains(missing)) << pane0->text().toStdString();
        // A narrow window cuts the destination, never the format.
        w.resize(420, 420);
        ProcessEvents();
        EXPECT_TRUE(ShowsWholeText(*pane1)) << pane1->text().toStdString();
        // When pane 0 is cut in a narrow window, its tooltip still carries the whole text.
        EXPECT_EQ(pane0->toolTip(), pane0->text());
    }
}

// Leaves pictures of the main window with a few files and of the Settings
// dialog in the build folder for a person to look at.
TEST(MainWindow, Screenshots)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    FillSampleList(t, w);
    // A failed save fails only that one expectation; the test goes on.
    const QString folder = ScreenshotFolder();
    EXPECT_TRUE(w.grab().save(folder + "/sabrelune-main.png"));
    {
        // The same window in the shipped Russian, converting to the format with
        // the longest name into a missing folder: the status bar's longest texts.
        InstallShippedLanguages(t);
        // Loads the Russian texts straight into the language store, not through the menu;
        // ApplyTexts then puts them on the window.
        ASSERT_EQ(LoadLanguage(t.programFolder() + "/langres/russian.ini", t.messages), LanguageLoad::Loaded);
        const QString destination = w.vars().OutputFileDir;
        // The old destination is kept so it can be restored once the Russian picture is taken.
        w.vars().OutputFileDir = MissingFolder();
        w.ApplyTexts();
        w.SetOutputFormat(5);
        ProcessEvents();
        EXPECT_TRUE(w.grab().save(folder + "/sabrelune-main-russian-status-bar.png"));
        // Undone in reverse order: English texts, the old destination, then format 2, WMA, the
        // start format.
        ResetLanguageTexts();
        w.vars().OutputFileDir = destination;
        w.ApplyTexts();
        w.SetOutputFormat(2);
    }

    // A Settings dialog built directly on the window's vars and the test's fakes, shown rather
    // than run, so it can be grabbed.
    TSettingsForm settings(w.vars(), *t.engine.lame, t.dialogs, t.choosers, &w);
    settings.LoadFromSettings(w.vars());
    settings.show();
    ProcessEvents();
    EXPECT_TRUE(settings.grab().save(folder + "/sabrelune-settings.png"));
    // Page 1 with combo index 1, MP3, gives the second Settings picture.
    settings.PageControl->setCurrentIndex(1);
    settings.CBConvertTo->setCurrentIndex(1);
    ProcessEvents();
    EXPECT_TRUE(settings.grab().save(folder + "/sabrelune-settings-mp3.png"));
    // The MP3 options dialog gets its texts and settings before it is shown.
    TfrmMp3Adv options(&w);
    options.ApplyLanguageTexts();
    options.LoadFromSettings(w.vars());
    options.show();
    ProcessEvents();
    EXPECT_TRUE(options.grab().save(folder + "/sabrelune-mp3-options.png"));
}

// The shipped language files beside the program: the Language menu offers
// each, and choosing one puts its texts on the whole window, the tag columns
// included. Leaves a picture of the window in Russian in the build folder.
TEST(MainWindow, ShippedLanguagesInTheLanguageMenu)
{
    TTestWindow t;
    InstallShippedLanguages(t);
    TMainForm& w = t.CreateShown();
    FillSampleList(t, w);
    QStringList captions;
    QAction* russian = nullptr;
    QAction* english = nullptr;
    // Menu captions are upper-case names, so the shipped files are found as "RUSSIAN" and
    // "ENGLISH".
    for (QAction* a : w.LanguagesMI()->actions()) {
        captions << a->text();
        if (a->text() == "RUSSIAN")
            russian = a;
        if (a->text() == "ENGLISH")
            english = a;
    }
    // Sorted, because the menu's own order is not under test.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"ENGLISH", "POLISH", "RUSSIAN", "UKRAINIAN"}));
    ASSERT_TRUE(russian && english);
    // English is ticked at a start with no stored language.
    EXPECT_TRUE(english->isChecked());

    russian->trigger();
    EXPECT_TRUE(t.messages.shown().empty());
    EXPECT_TRUE(russian->isChecked());
    // The stored name takes the menu's upper-case form, not the shipped file's lower-case one.
    EXPECT_EQ(w.vars().LanguageFile, "RUSSIAN.ini");
    QStringList headers;
    // All nine column headers, the tag columns included, must be retranslated.
    for (int i = 0; i < w.model().columnCount(); ++i)
        headers << w.model().headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, QStringList({"Файл", "Папка", "Тип", "Длительность (мс)", "Параметры звука",
                                    "Исполнитель", "Альбом", "Жанр", "Год"}));
    EXPECT_EQ(w.ActionAddFile->text(), "Добавить файлы...");
    EXPECT_EQ(w.ToolButton(w.ActionStartConvertion)->text(), "Преобразовать");
    EXPECT_EQ(w.StatusPane1(), "Формат вывода: wma");
    ProcessEvents();
    EXPECT_TRUE(w.grab().save(ScreenshotFolder() + "/sabrelune-main-russian-chosen-from-menu.png"));

    // Choosing English again restores the English header and command texts.
    english->trigger();
    EXPECT_EQ(w.model().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Artist");
    EXPECT_EQ(w.ActionAddFile->text(), "Add Files...");
}

// The stored language's file refused at the start: English is shown and the
// Language menu ticks English, not the stored language.
TEST(MainWindow, LanguageRefusedAtTheStartLeavesEnglishTicked)
{
    TTestWindow t;
    InstallShippedLanguages(t);
    // Overwrites the shipped Polish file with one holding a single key; the program refuses it at
    // start and shows one message.
    t.MakeFile("program/langres/polish.ini", "[LANGRES]\nMM_Plik=Plik\n");
    t.MakeFile("config/Sabrelune/mdf7.dll", "[System]\nLanguageFile=POLISH.ini\n");
    TMainForm& w = t.CreateShown();
    EXPECT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(w.ActionAddFile->text(), "Add Files...");
    QStringList ticked;
    for (QAction* a : w.LanguagesMI()->actions())
        if (a->isChecked())
            ticked << a->text();
    // Only English is ticked, although POLISH.ini is the stored language.
    EXPECT_EQ(ticked, QStringList({"ENGLISH"}));
}

namespace {

// Lets a change of a widget's size hint travel up to its window: each level
// of nested layouts and tab pages passes it on in a posted event of its own.
void SettleLayouts()
{
    // Each round runs the events the previous round posted, so 20 rounds cover many levels of
    // nesting.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Whether every tab of a tab bar shows whole, without scroll arrows.
bool ShowsEveryTabWhole(const QTabWidget& tabs)
{
    const QTabBar* bar = tabs.tabBar();
    // QTabBar shows its scroll arrows as child tool buttons; any visible one means some tab is not
    // shown whole.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        if (arrow->isVisible())
            return false;
    // The last tab must also end inside the bar, and the bar must be at least as wide as it asks
    // to be.
    return bar->count() > 0 && bar->tabRect(bar->count() - 1).right() < bar->width() &&
           bar->width() >= bar->sizeHint().width();
}

} // namespace

// The main window and the Settings dialog in each shipped language: the list
// headers show whole at the columns' widths, the dialog's tabs show whole
// for every output format and the dialog keeps one size whichever format is
// chosen. Leaves a picture of each in the build folder.
TEST(MainWindow, ShippedLanguagesShowWholeTexts)
{
    for (const char* language : {"english", "polish", "ukrainian", "russian"}) {
        SCOPED_TRACE(language);
        TTestWindow t;
        InstallShippedLanguages(t);
        t.MakeFile("config/Sabrelune/mdf7.dll", QByteArray("[System]\nLanguageFile=") + language + ".ini\n");
        TMainForm& w = t.CreateShown();
        FillSampleList(t, w);
        ProcessEvents();
        const QHeaderView* header = w.listView().header();
        // Each column's width must reach the width its header text needs.
        for (int column = 0; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << w.model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
        EXPECT_TRUE(w.grab().save(ScreenshotFolder() + "/sabrelune-main-" + language + ".png"));

        TSettingsForm settings(w.vars(), *t.engine.lame, t.dialogs, t.choosers, &w);
        settings.LoadFromSettings(w.vars());
        settings.show();
        SettleLayouts();
        // The size after the first settle is the reference that no format may change.
        const QSize size = settings.size();
        for (int format = 0; format < 12; ++format) {
            settings.CBConvertTo->setCurrentIndex(format);
            SettleLayouts();
            EXPECT_EQ(settings.width(), size.width()) << "format " << format;
            EXPECT_EQ(settings.height(), size.height()) << "format " << format;
            // heightForWidth at the memo's current width is the height its wrapped description
            // needs.
            EXPECT_LE(settings.MemoExplain->heightForWidth(settings.MemoExplain->width()),
                      settings.MemoExplain->height())
                << "the description of format " << format << " shows whole";
            EXPECT_TRUE(ShowsEveryTabWhole(*settings.PageControl)) << "format " << format;
        }
        // Back to WMA for the picture.
        settings.CBConvertTo->setCurrentIndex(2);
        SettleLayouts();
        EXPECT_TRUE(settings.grab().save(ScreenshotFolder() + "/sabrelune-settings-" + language + ".png"));
        // Page 2 holds a second tab widget, pInputFile, whose tabs must also show whole.
        settings.PageControl->setCurrentIndex(2);
        SettleLayouts();
        EXPECT_TRUE(ShowsEveryTabWhole(*settings.pInputFile));
        EXPECT_TRUE(
            settings.grab().save(ScreenshotFolder() + "/sabrelune-settings-input-" + language + ".png"));
    }
}
