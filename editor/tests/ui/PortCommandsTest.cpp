#include "MainWindowSupport.h"

#include "FakeLink.h"
#include "FormTextTable.h"
#include "LinkTimings.h"
#include "PortConfigDialog.h"
#include "QtPrompter.h"
#include "SettingsFile.h"
#include "TextFormat.h"
#include "WaitPumping.h"
#include "u_ComPort.h"
#include "u_LDConnector.h"
#include "u_LangManager.h"
#include "u_MainRuntime.h"
#include "u_Pages.h"
#include "u_PortCommands.h"
#include "u_PortFailure.h"
#include "u_TerminalProgrammer.h"
#include "u_ThreadMessage.h"
#include "u_VCLThread.h"
#include "u_frmCodeViewer.h"
#include "u_frmFileTransfer.h"
#include "u_frmPortPath.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CodeLines, SplitAtEveryLineBreakWithoutATrailingEmptyLine)
{
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB\nC", {"A", "B", "C"}},
        {"A\r\n\r\nB\n", {"A", "", "B"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCodeLines(c.text), c.lines) << c.text.toStdString();
}

TEST(XModemCode, PreambleEndsWithTheFirstProgramStartLine)
{
    using Lines = std::vector<std::string>;
    const struct
    {
        const char* name;
        QStringList code;
        Lines preamble;
        std::string data;
    } cases[] = {
        {"worked example",
         {"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC    1 DI? 1 RO!",
          " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"},
         {"\r;", "FORGET PRG_START", "STOPALL", ": PRG_START ;"},
         ": INIT  ;\r\n: EXEC    1 DI? 1 RO!\r\n 0.1 1 TIMER! EXEC ;\r\n .\" INIT EXEC \" "
         "BOOT\r\nINIT\r\nEXEC\r\n"},
        {"no start line", {"A", "B"}, {"\r;", "A", "B"}, ""},
        {"trailing blank is no match", {"A", ": PRG_START ; ", "B"}, {"\r;", "A", ": PRG_START ; ", "B"}, ""},
        {"start line last", {"A", ": PRG_START ;"}, {"\r;", "A", ": PRG_START ;"}, ""},
        {"only the first start line counts",
         {": PRG_START ;", ": PRG_START ;"},
         {"\r;", ": PRG_START ;"},
         ": PRG_START ;\r\n"},
    };
    for (const auto& c : cases) {
        const TXModemCode code = SplitXModemCode(c.code);
        EXPECT_EQ(code.preamble, c.preamble) << c.name;
        EXPECT_EQ(code.data, c.data) << c.name;
    }
}

TEST(PortNames, ComNumberStandsForTheSerialPortBeforeIt)
{
    const struct
    {
        const char* stored;
        const char* device;
    } cases[] = {
        {"COM1", "ttyS0"}, {"com3", "ttyS2"},  {"COM12", "ttyS11"},    {"COM0", "COM0"},
        {"COM", "COM"},    {"COM1x", "COM1x"}, {"ttyUSB0", "ttyUSB0"}, {"/tmp/link", "/tmp/link"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevicePortName(c.stored), QString(c.device)) << c.stored;
    // The serial ports are stored as COM<n>, every other device by its name.
    const struct
    {
        const char* device;
        const char* stored;
    } back[] = {
        {"ttyS0", "COM1"},      {"ttyS11", "COM12"}, {"ttyUSB0", "ttyUSB0"},
        {"ttyACM1", "ttyACM1"}, {"ttyS", "ttyS"},    {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto& c : back) {
        EXPECT_EQ(StoredPortName(c.device), QString(c.stored)) << c.device;
        EXPECT_EQ(DevicePortName(StoredPortName(c.device)), QString(c.device)) << c.device;
    }
    EXPECT_EQ(StoredPortSettings("0"), QString());
    EXPECT_EQ(StoredPortSettings("0x01"), QString("0x01"));
}

class PortCommandsTest : public MainWindowTest
{
  protected:
    TMainSettings PortSettings()
    {
        TMainSettings settings = Settings();
        settings.portSource = [] { return std::vector<std::string>{"ttyS0", "ttyS2", "ttyUSB0"}; };
        settings.portTiming = GenerousTiming();
        return settings;
    }
    void WriteOptions(const QString& port, const QString& settings)
    {
        SettingsFile file(form ? form->SettingsFileName() : Path("kolvane.ini"));
        ASSERT_TRUE(file.Write({{"Options", "Port", port}, {"Options", "Settings", settings}}));
    }
    // The port items of the Port menu, the checked one marked with "*".
    QStringList Ports() const
    {
        QStringList names;
        for (QAction* item : form->mnuPort->actions())
            if (item->isCheckable())
                names << item->data().toString() + (item->isChecked() ? "*" : "");
        return names;
    }
    QAction* OtherPortItem() const
    {
        for (QAction* item : form->mnuPort->actions())
            if (!item->isSeparator() && !item->isCheckable())
                return item;
        return nullptr;
    }
    QString LogText() const
    {
        QFile file(form->LogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString Stored(const char* key) const
    {
        return SettingsFile(form->SettingsFileName()).Value("Options", key);
    }

    // A fresh window over the start-stop example, the port closed.
    TfrmMain& FreshOnExample()
    {
        form.reset();
        prompter.Clear();
        TfrmMain& main = Make(PortSettings());
        main.OpenDiagramFile(Example("start-stop.lds", "a.lds"));
        return main;
    }

    // A window over the start-stop example with the port open on the
    // program side of the pair.
    TfrmMain& OpenOn(const PtyPair& pair, const TLinkTiming& timing = GenerousTiming())
    {
        TMainSettings settings = PortSettings();
        settings.portTiming = timing;
        TfrmMain& main = Make(settings);
        WriteOptions(QString::fromStdString(pair.ProgramSide()), "");
        main.OpenDiagramFile(Example("start-stop.lds", "a.lds"));
        main.actOpenPort->trigger();
        EXPECT_TRUE(WaitPumping([&] { return main.PortOpened(); }, patience::EventMs, 2));
        return main;
    }
};

TEST_F(PortCommandsTest, PortMenuCaptionsAndChoice)
{
    TfrmMain& main = Make(PortSettings());
    WriteOptions("COM3", "0x01");
    ASSERT_TRUE(main.LoadPortSettings());
    main.BuildPortMenu();
    EXPECT_EQ(Ports(), QStringList({"ttyS0", "ttyS2*", "ttyUSB0"}));
    EXPECT_EQ(main.mnuPort->title(), "Port  ttyS2") << "the stored COM3 is ttyS2";
    EXPECT_TRUE(main.mnuPort->isEnabled());

    main.mnuPort->actions().at(2)->trigger();
    EXPECT_EQ(main.mnuPort->title(), "Port ttyUSB0");
    EXPECT_EQ(main.PortName(), "ttyUSB0");
    EXPECT_FALSE(main.PortOpened());
    ASSERT_TRUE(WaitPumping([&] { return Stored("Port") == "ttyUSB0"; }, patience::EventMs, 2));
    EXPECT_EQ(Stored("Settings"), "0x01");

    // Rebuilt when the menu opens again: the new choice is checked.
    emit main.mnuCommunication->aboutToShow();
    EXPECT_EQ(Ports(), QStringList({"ttyS0", "ttyS2", "ttyUSB0*"}));
}

// The Port menu of a system with a built-in port, a USB serial adapter and a
// CDC device, as sysfs lists them; a pseudo-terminal is chosen by its path.
TEST_F(PortCommandsTest, PortMenuListsEverySerialDeviceAndTakesOthersByPath)
{
    const std::filesystem::path tty = std::filesystem::path(Path("class-tty").toStdString());
    auto add = [&](const std::string& name, bool device, const char* type = nullptr) {
        std::filesystem::create_directories(tty / name);
        if (device)
            std::filesystem::create_directory_symlink("../../devices/" + name, tty / name / "device");
        if (type)
            std::ofstream(tty / name / "type") << type << "\n";
    };
    add("tty0", false);
    add("console", false);
    add("ttyS0", true, "4");
    add("ttyS1", true, "0"); // no UART behind it
    add("ttyUSB0", true);
    add("ttyACM0", true);
    TMainSettings settings = PortSettings();
    settings.portSource = [root = tty.string()] { return SysfsPortNames(root); };
    TfrmMain& main = Make(settings);
    WriteOptions("COM1", "");
    ASSERT_TRUE(main.LoadPortSettings());
    main.BuildPortMenu();
    EXPECT_EQ(Ports(), QStringList({"ttyACM0", "ttyS0*", "ttyUSB0"}));
    ASSERT_NE(OtherPortItem(), nullptr);
    EXPECT_EQ(OtherPortItem()->text(), "Other port...");

    // A pseudo-terminal: typed in, stored by its path, listed while chosen.
    QString shown;
    prompter.QueueForm([&](IModalForm& form) {
        auto* path = dynamic_cast<TfrmPortPath*>(&form);
        if (!path)
            return false;
        shown = path->edtPath->text();
        path->edtPath->setText(" /dev/pts/7 ");
        return true;
    });
    OtherPortItem()->trigger();
    EXPECT_EQ(shown, "/dev/") << "no path chosen yet";
    EXPECT_EQ(main.PortName(), "/dev/pts/7");
    EXPECT_EQ(main.mnuPort->title(), "Port /dev/pts/7");
    ASSERT_TRUE(WaitPumping([&] { return Stored("Port") == "/dev/pts/7"; }, patience::EventMs, 2));
    main.BuildPortMenu();
    EXPECT_EQ(Ports(), QStringList({"ttyACM0", "ttyS0", "ttyUSB0", "/dev/pts/7*"}));

    const struct
    {
        const char* name;
        QString typed;
        bool ok;
        QString port;  // the name afterwards
        QString error; // the box shown
    } cases[] = {
        {"a device of /dev goes by its name", "/dev/ttyUSB0", true, "ttyUSB0", ""},
        {"the first serial port is stored as COM1", "/dev/ttyS0", true, "COM1", ""},
        {"cancelled", "/dev/ttyACM0", false, "COM1", ""},
        {"not a path", "ttyX", true, "COM1", "\"ttyX\" is not the path of a device file."},
        {"control character", "/dev/tty\x01", true, "COM1",
         "\"/dev/tty\x01\" is not the path of a device file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        prompter.QueueForm([&](IModalForm& form) {
            if (auto* path = dynamic_cast<TfrmPortPath*>(&form))
                path->edtPath->setText(c.typed);
            return c.ok;
        });
        OtherPortItem()->trigger();
        EXPECT_EQ(main.PortName(), c.port);
        const QStringList errors = prompter.Texts().mid(1); // after the form
        EXPECT_EQ(errors, c.error.isEmpty() ? QStringList() : QStringList({c.error}));
    }
}

// A language switch re-captions the Port submenu at once, with the checked
// port.
TEST_F(PortCommandsTest, PortMenuCaptionFollowsTheLanguage)
{
    QTemporaryDir settingsDir;
    TlangManager module(settingsDir.path());
    TfrmMain& main = Make(PortSettings());
    WriteOptions("COM3", "");
    ASSERT_TRUE(main.LoadPortSettings());
    main.BuildPortMenu();
    main.mnuPort->actions().at(2)->trigger();
    ASSERT_EQ(main.mnuPort->title(), "Port ttyUSB0");
    for (int index : {1, 0}) {
        main.cbxLangChange(index);
        EXPECT_EQ(main.mnuPort->title(), main.Text("IDS_21") + " ttyUSB0") << index;
    }
}

TEST_F(PortCommandsTest, StoredZeroCountsAsEmptyAndUnloadedSettingsAreNeverSaved)
{
    {
        TfrmMain& main = Make(PortSettings());
        WriteOptions("COM1", "0");
        ASSERT_TRUE(main.LoadPortSettings());
        EXPECT_EQ(main.PortSettings(), "");
        main.PortMenuItemClick("ttyS2");
        ASSERT_TRUE(WaitPumping([&] { return Stored("Port") == "COM3"; }, patience::EventMs, 2))
            << "stored as COM<n>";
        EXPECT_EQ(Stored("Settings"), "");
    }
    form.reset();
    prompter.Clear();
    TMainSettings settings = PortSettings();
    settings.portSettingsTimeoutMs = 100;
    TfrmMain& main = Make(settings);
    WriteOptions("ttyS0", "0x05");
    // The file thread first reads a pipe that nobody writes yet, so the port
    // settings come only after the wait for them is over.
    const QString pipe = Path("busy.pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening the pipe for writing and closing it ends the read (also when
    // the test stops early: the file thread must not wait for ever).
    struct PipeWriter
    {
        QString path;
        bool done = false;
        void Release()
        {
            if (!std::exchange(done, true))
                QFile(path).open(QIODevice::WriteOnly);
        }
        ~PipeWriter() { Release(); }
    } writer{pipe};
    auto busy = std::make_unique<TFileMessage>(TFileMessage::Read);
    busy->SetFileName(pipe.toStdString());
    main.Runtime()->Endpoint()->Request(std::move(busy));

    EXPECT_FALSE(main.LoadPortSettings());
    EXPECT_EQ(prompter.Texts(), QStringList({"Loading port settings failed because of time out."}));
    EXPECT_EQ(main.StatusText(), "Loading port settings failed because of time out.");
    main.PortMenuItemClick("ttyUSB0");
    // The file thread takes its requests in order: once a read asked after
    // the click comes back, whatever the click asked of it was done.
    writer.Release();
    ASSERT_EQ(ReadThroughFileThread(main.Runtime()->Endpoint(), main.SettingsFileName(), patience::EventMs, 1)
                  .status,
              TFileReadResult::Read);
    EXPECT_EQ(Stored("Port"), "ttyS0") << "settings never loaded are not written";
    EXPECT_EQ(Stored("Settings"), "0x05");
    EXPECT_EQ(main.PortSettings(), "") << "the late reply changes nothing";
}

const QString NotOpened = "Port isn't opened. There can be other program uses the chosen port.";

TEST_F(PortCommandsTest, PortThatDoesNotOpenIsReportedWithTheReason)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    // Another program holds the device's lock.
    const int holder = ::open(pair.ProgramSide().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const QString locked = QString::fromStdString(pair.ProgramSide());
    const struct
    {
        const char* name;
        QString device;
        QString reason;
    } cases[] = {
        {"no such device", Path("no-such-device"),
         "Reason: there is no device " + Path("no-such-device") + "."},
        {"locked by another program", locked, "Reason: " + locked + " is busy or locked by another program."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        prompter.Clear();
        TfrmMain& main = Make(PortSettings());
        WriteOptions(c.device, "");
        main.OpenDiagramFile(Example("start-stop.lds", "a.lds"));
        main.actOpenPort->trigger();
        ASSERT_TRUE(
            WaitPumping([&] { return main.StatusText() == "Port is closed."; }, patience::EventMs, 2));
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Error);
        EXPECT_EQ(prompter.Prompts().back().text, NotOpened + "\n" + c.reason);
        EXPECT_TRUE(
            WaitPumping([&] { return LogText().contains(NotOpened + " " + c.reason); }, patience::EventMs, 2))
            << "the log gets the same line: " << LogText().toStdString();
        EXPECT_FALSE(main.PortOpened());
        EXPECT_TRUE(main.actOpenPort->isEnabled());
        EXPECT_FALSE(main.actClosePort->isEnabled());
        EXPECT_FALSE(main.actChangePortSettings->isEnabled());
        EXPECT_FALSE(main.actTransfer->isEnabled());
        EXPECT_FALSE(main.actXModemTransfer->isEnabled());
    }
    ::close(holder);
}

// A device file that only its group's members may open. Root may open any
// file, so a test run as root opens it as the user "nobody"; the folder and
// the log are made writable for that user meanwhile, so that the log line
// can be written.
TEST_F(PortCommandsTest, PortWithoutRightsNamesTheGroupThatOwnsIt)
{
    PtyWithoutRights pty(0660);
    ASSERT_TRUE(pty.Ready());
    const QString device = QString::fromStdString(pty.Device());
    TfrmMain& main = Make(PortSettings());
    WriteOptions(device, "");
    ASSERT_TRUE(main.LoadPortSettings());
    ASSERT_TRUE(WaitPumping([&] { return LogText().contains("Application started"); }, patience::EventMs, 2));
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    ASSERT_EQ(::chmod(main.LogFileName().toLocal8Bit().constData(), 0666), 0);
    const QString reason = "Reason: permission denied for " + device +
                           ". The user must be a member of the group \"" +
                           QString::fromStdString(pty.Group()) +
                           "\", which owns the device (and log in again after joining it).";
    bool shown = false, logged = false;
    {
        UnprivilegedScope unprivileged;
        ASSERT_TRUE(unprivileged.Ok()) << "the test needs to open the device as an ordinary user";
        main.actOpenPort->trigger();
        shown = WaitPumping([&] { return main.StatusText() == "Port is closed."; }, patience::EventMs, 2);
        logged =
            WaitPumping([&] { return LogText().contains(NotOpened + " " + reason); }, patience::EventMs, 2);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(prompter.Texts(), QStringList({NotOpened + "\n" + reason}));
    EXPECT_TRUE(logged) << LogText().toStdString();
}

TEST(PortFailure, EveryReasonNamesTheDevice)
{
    auto text = [](const char* key) {
        static const FormTextTable table = MainFormTexts();
        return table.Text(QLatin1String(key), 1);
    };
    const struct
    {
        TPortOpenFailure::Kind kind;
        const char* group;
        QString reason;
        const char* owner = "";
    } cases[] = {
        {TPortOpenFailure::None, "", ""},
        {TPortOpenFailure::NoDevice, "", "Reason: there is no device /dev/ttyUSB0."},
        {TPortOpenFailure::NoPermission, "dialout",
         "Reason: permission denied for /dev/ttyUSB0. The user must be a member of the group \"dialout\", "
         "which owns "
         "the device (and log in again after joining it)."},
        {TPortOpenFailure::NoPermission, "", "Reason: permission denied for /dev/ttyUSB0."},
        {TPortOpenFailure::NoPermission, "",
         "Reason: permission denied for /dev/ttyUSB0, which only its owner (root) "
         "may open.",
         "root"},
        {TPortOpenFailure::Busy, "", "Reason: /dev/ttyUSB0 is busy or locked by another program."},
        {TPortOpenFailure::NotSerial, "", "Reason: /dev/ttyUSB0 is not a serial device."},
        {TPortOpenFailure::Other, "", "Reason: /dev/ttyUSB0: Input/output error %s."},
    };
    for (const auto& c : cases) {
        TPortOpenFailure failure;
        failure.kind = c.kind;
        failure.device = "/dev/ttyUSB0";
        failure.group = c.group;
        failure.owner = c.owner;
        failure.system = "Input/output error %s"; // a "%s" of the system's text stays as it stands
        EXPECT_EQ(PortFailureReason(failure, text), c.reason) << int(c.kind);
    }
}

// An echo that differs names the character sent and what came back, each
// byte readable: printable ones in quotes, CR and LF by name, others by code.
TEST(TerminalStop, AWrongEchoNamesTheCharacterSentAndWhatCameBack)
{
    const struct
    {
        char sent;
        std::string echo;
        int language; // 1 English, 3 Polish
        QString reason;
    } cases[] = {
        {'A', "@", 1,
         "The echo differs from the character sent: \"A\" was sent, \"@\" came back. "
         "A byte was changed on the line."},
        {' ', "!", 3,
         "Echo różni się od wysłanego znaku: wysłano \" \", wróciło \"!\". Na linii zmienił się bajt."},
        {'\xC4', "\xC5", 1,
         "The echo differs from the character sent: 0xC4 was sent, 0xC5 came back. A byte was changed on the "
         "line."},
        {'\n', "\x0B", 1,
         "The echo differs from the character sent: LF (0x0A) was sent, 0x0B came back. "
         "A byte was changed on the line."},
        {'\r', "\x0C", 1,
         "The answer to the end of the line differs from CR LF (0x0D 0x0A): 0x0C came back. "
         "A byte was changed on the line."},
        {'\r', "\r\x0B", 1,
         "The answer to the end of the line differs from CR LF (0x0D 0x0A): CR (0x0D) 0x0B came back. A byte "
         "was changed on the line."},
    };
    for (const auto& c : cases) {
        auto text = [&](const char* key) {
            static const FormTextTable table = MainFormTexts();
            return table.Text(QLatin1String(key), c.language);
        };
        TTerminalStopAt stop;
        stop.reason = TTerminalStop::WrongEcho;
        stop.sent = c.sent;
        stop.echo = c.echo;
        EXPECT_EQ(TerminalStopReason(stop, text), c.reason) << int(static_cast<unsigned char>(c.sent));
    }
}

// The port's speed as the driver reports it, e.g. "speed 9600 baud".
std::string PortSpeed(const std::string& device)
{
    const std::string stty = RunProgram({"stty", "-F", device, "-a"});
    const std::size_t at = stty.find("speed ");
    return at == std::string::npos ? stty : stty.substr(at, stty.find(';', at) - at);
}

// The dialog runs on the main thread first; only OK sends its settings to
// the port thread, which applies them, and the window saves what it answers.
TEST_F(PortCommandsTest, ChangePortSettingsSendsTheDialogsChoiceOnlyOnOk)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    TfrmMain& main = Make(PortSettings());
    const QString device = QString::fromStdString(pair.ProgramSide());
    TCommConfig stored = TCommConfig::Default();
    stored.SetBaudRate(4800);
    const QString storedText = QString::fromStdString(EncodeConfigText(stored));
    WriteOptions(device, storedText);
    main.actOpenPort->trigger();
    ASSERT_TRUE(WaitPumping([&] { return main.PortOpened(); }, patience::EventMs, 2));
    const std::string speed = PortSpeed(pair.ProgramSide());
    ASSERT_EQ(speed, "speed 4800 baud");
    // Changed behind the window's back: a save would overwrite it.
    WriteOptions("marker", "0x07");

    QString shownBaud;
    auto choose = [&](const QString& baud, bool ok) {
        prompter.QueueForm([&shownBaud, baud, ok](IModalForm& form) {
            auto* dialog = dynamic_cast<TPortConfigDialog*>(&form);
            if (!dialog)
                return false;
            shownBaud = dialog->BaudBox()->currentText();
            dialog->BaudBox()->setCurrentIndex(dialog->BaudBox()->findText(baud));
            return ok;
        });
    };
    choose("2400", false);
    main.actChangePortSettings->trigger();
    EXPECT_EQ(prompter.Prompts().back().caption, "TPortConfigDialog");
    EXPECT_EQ(shownBaud, "4800") << "the dialog starts from the open port";
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.StatusText(), "Port is opened.");
    PumpEventsFor(300);
    EXPECT_EQ(PortSpeed(pair.ProgramSide()), speed) << "Cancel sends nothing";
    EXPECT_EQ(Stored("Port"), "marker") << "Cancel saves nothing";
    EXPECT_EQ(main.PortSettings(), storedText);

    choose("2400", true);
    main.actChangePortSettings->trigger();
    EXPECT_FALSE(main.isEnabled()) << "disabled until the port thread answers";
    EXPECT_EQ(main.StatusText(), "Changing port settings...");
    ASSERT_TRUE(WaitPumping([&] { return main.isEnabled(); }, patience::EventMs, 2));
    EXPECT_EQ(main.StatusText(), "Port settings changed...");
    EXPECT_EQ(PortSpeed(pair.ProgramSide()), "speed 2400 baud");
    TCommConfig block;
    ASSERT_TRUE(ParseConfigText(main.PortSettings().toStdString(), block));
    EXPECT_EQ(block.BaudRate(), 2400u);
    ASSERT_TRUE(WaitPumping([&] { return Stored("Port") == device; }, patience::EventMs, 2));
    EXPECT_EQ(Stored("Settings"), main.PortSettings());

    // The next dialog starts from the settings now in force.
    choose("2400", false);
    main.actChangePortSettings->trigger();
    EXPECT_EQ(shownBaud, "2400");
}

TEST_F(PortCommandsTest, ConfirmBeforeTransfer)
{
    const struct
    {
        const char* name;
        bool codePage;
        bool edited;
        PromptButton answer;
        const char* question;
        bool result;
        bool regenerated; // the code page holds the generated code
    } cases[] = {
        {"no code page, Yes", false, false, PromptButton::Yes, "IDS_18", false, true},
        {"no code page, No", false, false, PromptButton::No, "IDS_18", true, true},
        {"edited code page, No", true, true, PromptButton::No, "IDS_20", true, false},
        {"edited code page, Yes", true, true, PromptButton::Yes, "IDS_20", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMain& main = FreshOnExample();
        ASSERT_NE(main.ActiveDiagram(), nullptr);
        QString generated;
        if (c.codePage) {
            main.actGetForthCodeExecute();
            generated = main.ActiveCodePageRecord()->Code()->Viewer()->Text();
            if (c.edited)
                main.ActiveCodePageRecord()->Code()->Viewer()->ShowText("EDITED\r\n");
        }
        prompter.QueueAnswer(c.answer);
        EXPECT_EQ(main.ConfirmCodeBeforeTransfer(), c.result);
        EXPECT_EQ(prompter.Texts(), QStringList({main.Text(c.question)}));
        TDiagramElements* code = main.ActiveCodePageRecord();
        ASSERT_NE(code, nullptr);
        EXPECT_TRUE(main.ActivePageRecord()->Code() != nullptr) << "the code page is shown";
        const QString text = code->Code()->Viewer()->Text();
        EXPECT_EQ(text.startsWith("EDITED"), !c.regenerated);
        if (!generated.isEmpty() && c.regenerated) {
            EXPECT_EQ(text, generated);
        }
    }
}

// A diagram changed so that it no longer converts: the regeneration asked
// for before a transfer is refused, and neither transfer sends the code page
// left from before.
TEST_F(PortCommandsTest, NoTransferStartsAfterARefusedRegeneration)
{
    const struct
    {
        const char* name;
        bool xmodem;
        bool codePage;
        PromptButton answer; // to "regenerate?" or to "check first?"
    } cases[] = {
        {"terminal, stale code page, regenerate", false, true, PromptButton::Yes},
        {"XModem, stale code page, regenerate", true, true, PromptButton::Yes},
        {"terminal, no code page, send at once", false, false, PromptButton::No},
        {"XModem, no code page, send at once", true, false, PromptButton::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMain& main = FreshOnExample();
        TDiagramElements* diagram = main.ActivePageRecord();
        ASSERT_NE(diagram, nullptr);
        QString stale;
        if (c.codePage) {
            ASSERT_TRUE(main.ShowForthCode());
            stale = main.ActiveCodePageRecord()->Code()->Viewer()->Text();
            main.PageControl()->setCurrentWidget(diagram->frame);
        }
        // One wire less: a pin left free, which the converter refuses.
        TFlexDiagram* canvas = diagram->Diagram()->Canvas();
        for (TFlexControl* control : canvas->Controls())
            if (dynamic_cast<TLDConnector*>(control)) {
                canvas->Select(control);
                break;
            }
        diagram->Diagram()->actDeleteExecute();
        prompter.QueueAnswer(c.answer);
        if (c.xmodem)
            main.actXModemTransferExecute();
        else
            main.actTransferExecute();
        EXPECT_FALSE(main.Transferring());
        EXPECT_EQ(main.TransferWindow(), nullptr);
        ASSERT_EQ(prompter.Prompts().size(), 2u) << prompter.Texts().join(" | ").toStdString();
        EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Error) << "the converter says why";
        EXPECT_NE(main.StatusText(), main.Text("IDS_22"));
        if (c.codePage) {
            ASSERT_NE(diagram->codePage, nullptr);
            EXPECT_EQ(diagram->codePage->Code()->Viewer()->Text(), stale) << "the old code stays as it was";
        } else {
            EXPECT_EQ(diagram->codePage, nullptr);
        }
    }
}

TEST_F(PortCommandsTest, TransferWindowPlaysTheAnimationOrShowsTheLabel)
{
    for (bool canAnimate : {true, false}) {
        SCOPED_TRACE(canAnimate ? "animation" : "label");
        TfrmFileTransfer window(nullptr, canAnimate);
        EXPECT_FALSE(window.animate->Running()) << "nothing runs before the window shows";
        window.show();
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(window.animate->isVisible(), canAnimate);
        EXPECT_EQ(window.Label1->isVisible(), !canAnimate);
        EXPECT_EQ(window.Label1->text(), "Data transferring");
        EXPECT_EQ(window.animate->Running(), canAnimate);
        if (canAnimate) {
            const int first = window.animate->Frame();
            EXPECT_TRUE(WaitPumping([&] { return window.animate->Frame() != first; }, patience::EventMs, 5))
                << "the frames move on";
        }
        window.hide();
        EXPECT_FALSE(window.animate->Running()) << "a hidden window stops its timer";
        window.show();
        EXPECT_EQ(window.animate->Running(), canAnimate);
    }
}

// Notes, for each box, the window the desktop prompter puts it over. The
// first box whose text begins with `hold` is really put there, shown
// modally without a loop of its own and kept up with the events running
// until `release` holds, as while a user reads it; the box is kept for the
// test.
class BoxParentPrompter final : public WatchingPrompter
{
  public:
    using WatchingPrompter::WatchingPrompter;

    QStringList over; // per box, the object name of its parent ("" for none)
    QString hold;
    std::function<bool()> release;
    QPointer<QMessageBox> held;

  protected:
    void Seen(const QString& text, bool) override
    {
        QWidget* parent = QtPrompter::DialogParent();
        over << (parent ? parent->objectName() : QString());
        if (held || hold.isEmpty() || !text.startsWith(hold))
            return;
        held = new QMessageBox(QMessageBox::Critical, QString(), text, QMessageBox::Ok, parent);
        held->setObjectName(QStringLiteral("held box"));
        held->setWindowModality(Qt::ApplicationModal);
        held->show();
        EXPECT_TRUE(WaitPumping(release, patience::EventMs, 2)) << text.toStdString();
    }
};

// The port cannot be opened again at the start of an XModem transfer: the
// box that says so stands over the transfer window; the transfer's failure,
// shown once the window has gone, over the main window.
TEST_F(PortCommandsTest, ABoxDuringATransferStandsOverTheTransferWindow)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    TfrmMain& main = OpenOn(pair);
    ASSERT_TRUE(main.PortOpened());
    main.show();
    // The device goes away behind the open port: closing works, reopening
    // does not.
    ASSERT_TRUE(std::filesystem::remove(pair.ProgramSide()));
    BoxParentPrompter boxes(prompter);
    PrompterGuard guard(boxes);
    prompter.QueueAnswer(PromptButton::No); // send without looking first
    main.actXModemTransferExecute();
    ASSERT_TRUE(main.Transferring());
    ASSERT_TRUE(WaitPumping([&] { return !main.Transferring(); }, patience::EventMs, 2));
    const QStringList texts = prompter.Texts();
    ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.at(1).startsWith(NotOpened)) << texts.at(1).toStdString();
    EXPECT_EQ(boxes.over, QStringList({"TfrmMain", "TfrmFileTransfer", "TfrmMain"}));
}

// Closing the window during a terminal-mode transfer: the save question
// stands over the transfer window, and the transfer that ends while the
// question is still up leaves it standing; the window goes with the box.
TEST_F(PortCommandsTest, TheSaveQuestionOnClosingDuringATransferStandsOverTheTransferWindow)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    FakeController device(pair.DeviceSide(), pair.Folder(), {"--reply", "ok"});
    ASSERT_TRUE(device.Ready());
    TfrmMain& main = OpenOn(pair);
    ASSERT_TRUE(main.PortOpened());
    main.show();
    main.ActiveDiagram()->SetPeriod(QStringLiteral("0.7"));
    BoxParentPrompter boxes(prompter);
    PrompterGuard guard(boxes);
    prompter.QueueAnswer(PromptButton::No); // send without looking first
    main.actTransfer->trigger();
    ASSERT_TRUE(main.Transferring());
    QPointer<TfrmFileTransfer> window = main.TransferWindow();
    ASSERT_TRUE(window);
    prompter.Clear();
    boxes.over.clear();
    boxes.hold = "Diagram is not saved.";
    boxes.release = [&] { return !main.Transferring(); };
    prompter.QueueAnswer(PromptButton::Yes); // quit during the transfer
    prompter.QueueAnswer(PromptButton::No);  // do not save, and no log
    prompter.QueueAnswer(PromptButton::No);
    EXPECT_TRUE(main.close());
    EXPECT_EQ(prompter.Texts().filter(boxes.hold).size(), 1) << prompter.Texts().join(" | ").toStdString();
    ASSERT_GE(boxes.over.size(), 2);
    EXPECT_EQ(boxes.over.mid(0, 2), QStringList({"TfrmFileTransfer", "TfrmFileTransfer"}))
        << "the quit question, then the save question";
    // The transfer ended while the question was up.
    EXPECT_FALSE(main.Transferring());
    EXPECT_EQ(main.TransferWindow(), nullptr);
    ASSERT_TRUE(boxes.held);
    ASSERT_TRUE(window) << "the box keeps the window it stands over";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.held->parentWidget(), window.data());
    // The log question raised meanwhile goes over the question.
    EXPECT_EQ(boxes.over.mid(2), QStringList({"held box"}));
    delete boxes.held;
    EXPECT_TRUE(WaitPumping([&] { return window.isNull(); }, patience::EventMs, 2))
        << "the window goes once its last box has gone";
}

TEST(TransferAnimation, PagesMoveFromTheComputerToTheController)
{
    const QSize size(272, 72);
    const QImage start = TTransferAnimation::DrawFrame(0, size);
    const QImage later = TTransferAnimation::DrawFrame(TTransferAnimation::FrameCount / 4, size);
    ASSERT_FALSE(start.isNull());
    EXPECT_NE(start, later);
    // The computer and the controller stand still.
    EXPECT_EQ(start.copy(0, 0, 60, 72), later.copy(0, 0, 60, 72));
    EXPECT_EQ(start.copy(212, 0, 60, 72), later.copy(212, 0, 60, 72));
}

// The main window sends the example's code by XModem to the fake controller,
// whose receiver is lrzsz rx on a pseudo-terminal pair; the relay to rx
// holds rx's answer to the end of transmission until 1.5 s after it.
TEST_F(PortCommandsTest, XModemTransferOfTheExampleToRx)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    const std::string received = pair.Folder() + "/program.fth";
    FakeController device(pair.DeviceSide(), pair.Folder(),
                          {"--xmodem", "rx", "--rx-file", received, "--eot-delay", "1500"});
    ASSERT_TRUE(device.Ready());

    TfrmMain& main = OpenOn(pair);
    ASSERT_TRUE(main.PortOpened());
    EXPECT_EQ(main.StatusText(), "Port is opened.");
    ASSERT_TRUE(main.actXModemTransfer->isEnabled());

    prompter.QueueAnswer(PromptButton::No); // do not look at the code first
    main.actXModemTransfer->trigger();
    EXPECT_TRUE(main.Transferring());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(main.actTransfer->isEnabled()) << "one transfer at a time";
    ASSERT_NE(main.TransferWindow(), nullptr);
    EXPECT_TRUE(main.TransferWindow()->animate->Running());
    // The port is closed and opened again first; the status bar goes on
    // saying that the device is being programmed until the end.
    QStringList statuses;
    ASSERT_TRUE(WaitPumping(
        [&] {
            if (statuses.isEmpty() || statuses.last() != main.StatusText())
                statuses << main.StatusText();
            return !main.Transferring();
        },
        patience::EventMs, 5));
    EXPECT_EQ(statuses, QStringList({"Device programming", "Device programming finished."}));
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.TransferWindow(), nullptr);
    EXPECT_EQ(prompter.Texts().last(), "XModem data sending.\nProgramming finished!");
    EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Information);

    const QString code = main.ActiveCodePageRecord()->Code()->Viewer()->Text();
    const QString start = ": PRG_START ;\n";
    const qsizetype at = code.indexOf(start);
    ASSERT_GE(at, 0) << code.toStdString();
    const std::string data = code.mid(at + start.size()).replace("\n", "\r\n").toStdString();
    std::string file = ReadFileBytes(received);
    while (!file.empty() && file.back() == '\x1A')
        file.pop_back();
    EXPECT_EQ(file, data);

    device.Stop();
    std::string preamble = "\r;\r";
    for (const QString& line : SplitCodeLines(code.left(at + start.size())))
        preamble += line.toStdString() + "\r";
    EXPECT_NE(device.Received().find(preamble + "RECEIVE FILE\r"), std::string::npos) << device.Received();
}

// A device that never answers, one that refuses every block, a line that
// drops while the sender waits for the answer to the end of transmission
// (the relay holds rx's answer), and a line that changes a byte of the
// preamble: the error box shows the status lines with the failure, once the
// preamble began to go also that the controller holds only part of the
// program, and everything is usable again.
TEST_F(PortCommandsTest, XModemTransferToAFaultyDeviceReportsTheFailure)
{
    // The relay holds rx's answer to the end longer than the sender waits
    // for it, so only the hang-up ends that wait.
    const std::string beyondTheWait = std::to_string(2 * patience::EventMs);
    const QString part = "\nThe controller holds only part of the program.";
    // The example's preamble: "\r;" and its lines up to the program's start.
    FreshOnExample().actGetForthCodeExecute();
    const std::vector<std::string> preamble =
        SplitXModemCode(SplitCodeLines(form->ActiveCodePageRecord()->Code()->Viewer()->Text())).preamble;
    ASSERT_GE(preamble.size(), 2u);
    const QString firstLine = QString::fromStdString(preamble[1]);
    ASSERT_GE(firstLine.size(), 2);
    // Two carriage returns wake the device, "\r;\r" follows: the flip
    // changes the second character of the first line of the code.
    const int flipAt = 2 + 3 + 2;
    const QChar flipped(firstLine[1].unicode() ^ 0x01);
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        QString failure;
        TLinkTiming timing;
        bool dropAtEnd = false; // hang the line up once EOT went by
    } cases[] = {
        {"silent device", {"--silent"}, "Device isn't ready!!!", SilentDeviceTiming()},
        {"NAK only", {"--xmodem", "nak"}, "Xmodem error: Retry limit exceeded" + part, GenerousTiming()},
        {"line dropped",
         {"--xmodem", "rx", "--eot-delay", beyondTheWait},
         "The connection to the device was lost: the line was hung up or the device was unplugged." + part,
         GenerousTiming(),
         true},
        {"a byte of the preamble flipped",
         {"--xmodem", "rx", "--flip-byte", std::to_string(flipAt)},
         "Typing in terminal mode stopped at line 2 of " + QString::number(preamble.size() + 1) +
             ", before the file was sent: \"" + Elided(firstLine) +
             "\"\nThe echo differs from the character sent: \"" + firstLine[1] + "\" was sent, \"" + flipped +
             "\" came back. A byte was changed on the line." + part,
         GenerousTiming()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        prompter.Clear();
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--rx-file", pair.Folder() + "/program.fth"});
        FakeController device(pair.DeviceSide(), pair.Folder(), options);
        ASSERT_TRUE(device.Ready());
        TfrmMain& main = OpenOn(pair, c.timing);
        ASSERT_TRUE(main.PortOpened());
        prompter.QueueAnswer(PromptButton::No); // send without looking first
        main.actXModemTransfer->trigger();
        ASSERT_TRUE(main.Transferring());
        EXPECT_FALSE(main.isEnabled());
        if (c.dropAtEnd) {
            ASSERT_TRUE(WaitPumping(
                [&] {
                    const std::string wire = device.Received();
                    return wire.find("RECEIVE FILE\r") != std::string::npos && wire.back() == '\x04';
                },
                patience::EventMs, 5));
            pair.HangUp();
        }
        ASSERT_TRUE(WaitPumping([&] { return !main.Transferring(); }, patience::EventMs, 5));
        EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Error);
        EXPECT_EQ(prompter.Prompts().back().text, "XModem data sending.\n" + c.failure);
        EXPECT_TRUE(main.isEnabled());
        EXPECT_EQ(main.TransferWindow(), nullptr);
        EXPECT_TRUE(main.PortOpened()) << "the port stays open until it is closed";
        EXPECT_TRUE(main.actTransfer->isEnabled());
        EXPECT_TRUE(main.actXModemTransfer->isEnabled());
    }
}

// Terminal mode: the device's transcript is offered in the code viewer.
TEST_F(PortCommandsTest, TerminalTransferShowsTheTranscript)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    FakeController device(pair.DeviceSide(), pair.Folder(), {"--reply", "ok"});
    ASSERT_TRUE(device.Ready());
    TfrmMain& main = Make(PortSettings());
    WriteOptions(QString::fromStdString(pair.ProgramSide()), "");
    NewDiagram();
    main.actGetForthCodeExecute();
    main.ActiveCodePageRecord()->Code()->Viewer()->ShowText("1 DROP\r\n2 DROP\r\n");
    main.actOpenPort->trigger();
    ASSERT_TRUE(WaitPumping([&] { return main.PortOpened(); }, patience::EventMs, 2));

    QString shown;
    prompter.QueueAnswer(PromptButton::No);  // send the code as it stands
    prompter.QueueAnswer(PromptButton::Yes); // see the log
    prompter.QueueForm([&](IModalForm& form) {
        if (auto* viewer = dynamic_cast<TCodeViewerForm*>(&form))
            shown = viewer->Viewer().Text();
        return true;
    });
    main.actTransfer->trigger();
    EXPECT_TRUE(main.isEnabled()) << "the window stays usable in terminal mode";
    EXPECT_FALSE(main.actXModemTransfer->isEnabled());
    ASSERT_TRUE(WaitPumping([&] { return !main.Transferring(); }, patience::EventMs, 5));
    EXPECT_TRUE(prompter.Texts().contains(main.Text("IDS_25")));
    EXPECT_EQ(main.StatusText(), "Device programming finished.");
    EXPECT_TRUE(shown.contains("1 DROP")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("2 DROP")) << shown.toStdString();
    device.Stop();
    EXPECT_NE(device.Received().find("1 DROP\r"), std::string::npos);
}

// Forty short lines of code: "1 DROP" to "40 DROP".
QStringList FortyLines()
{
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QString::number(i) + " DROP";
    return lines;
}

// How many bytes the lines before line `line` (1-based) put on the wire,
// each followed by its carriage return.
int BytesBefore(const QStringList& lines, int line)
{
    int bytes = 0;
    for (int i = 0; i < line - 1; ++i)
        bytes += int(lines[i].size()) + 1;
    return bytes;
}

// The line (1-based) that holds byte `byte` (1-based) of the wire.
int LineOfByte(const QStringList& lines, int byte)
{
    for (int line = 1; line <= lines.size(); ++line)
        if (BytesBefore(lines, line + 1) >= byte)
            return line;
    return 0;
}

// A terminal-mode transfer that stops before its last line says so: at which
// line, why, and that the controller holds only part of the program; the
// status bar says that programming stopped there. Each stand-in is cut off
// at a line the test knows; the waits that run out are short only where
// nothing can answer them any more. Over a clean line the same transfer
// finishes.
TEST_F(PortCommandsTest, ATerminalTransferSaysWhereAndWhyItStoppedOrThatItFinished)
{
    const QStringList lines = FortyLines();
    const QString noEcho = "The device did not echo a character sent to it: it has fallen silent, or bytes "
                           "were lost on the line.";
    const QString lost =
        "The connection to the device was lost: the line was hung up or the device was unplugged.";
    TLinkTiming shortEcho = GenerousTiming();
    shortEcho.echoTimeout = std::chrono::milliseconds(200);
    // Echoes come for the lines before the cut; none after it.
    TLinkTiming echoesThenSilence = GenerousTiming();
    echoesThenSilence.echoTimeout = std::chrono::milliseconds(patience::SilenceMs);
    TLinkTiming shortPrompt = GenerousTiming();
    shortPrompt.promptTimeout = std::chrono::milliseconds(300);
    const int dropEvery = 100;
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        TLinkTiming timing;
        int line; // 0: every line went through
        QString reason;
        bool hangUp = false; // hang the line up once the line's first byte is in
    } cases[] = {
        {"silent from line 1", {"--echo-limit", "0"}, shortEcho, 1, noEcho},
        {"silent from line 30",
         {"--echo-limit", std::to_string(BytesBefore(lines, 30))},
         echoesThenSilence,
         30,
         noEcho},
        {"a byte lost on the line",
         {"--drop-every", std::to_string(dropEvery)},
         echoesThenSilence,
         LineOfByte(lines, dropEvery),
         noEcho},
        {"no answer to line 1",
         {"--no-reply"},
         shortPrompt,
         1,
         "The device did not answer the line: nothing came back after it."},
        {"line hung up at line 30",
         {"--echo-limit", std::to_string(BytesBefore(lines, 30))},
         GenerousTiming(),
         30,
         lost,
         true},
        // The line flips the lowest bit of a byte; the device takes and
        // echoes the changed byte.
        {"a byte flipped in line 1",
         {"--flip-byte", "2"},
         GenerousTiming(),
         1,
         "The echo differs from the character sent: \" \" was sent, \"!\" came back. A byte was changed on "
         "the line."},
        {"a byte flipped in line 30",
         {"--flip-byte", std::to_string(BytesBefore(lines, 30) + 1)},
         GenerousTiming(),
         30,
         "The echo differs from the character sent: \"3\" was sent, \"2\" came back. A byte was changed on "
         "the line."},
        {"a clean line", {}, GenerousTiming(), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        prompter.Clear();
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        FakeController device(pair.DeviceSide(), pair.Folder(), c.options);
        ASSERT_TRUE(device.Ready());
        TMainSettings settings = PortSettings();
        settings.portTiming = c.timing;
        TfrmMain& main = Make(settings);
        WriteOptions(QString::fromStdString(pair.ProgramSide()), "");
        NewDiagram();
        main.actGetForthCodeExecute();
        main.ActiveCodePageRecord()->Code()->Viewer()->ShowText(lines.join("\r\n") + "\r\n");
        main.actOpenPort->trigger();
        ASSERT_TRUE(WaitPumping([&] { return main.PortOpened(); }, patience::EventMs, 2));
        prompter.Clear();
        prompter.QueueAnswer(PromptButton::No); // send the code as it stands
        prompter.QueueAnswer(PromptButton::No); // no log
        main.actTransfer->trigger();
        ASSERT_TRUE(main.Transferring());
        if (c.hangUp) {
            const std::string before = lines.mid(0, c.line - 1).join("\r").toStdString() + "\r";
            ASSERT_TRUE(WaitForReceived(device, [&](const std::string& wire) {
                return wire.size() > before.size() && wire.starts_with(before);
            }));
            pair.HangUp();
        }
        ASSERT_TRUE(WaitPumping([&] { return !main.Transferring(); }, patience::EventMs, 5));
        ASSERT_FALSE(prompter.Prompts().empty());
        const auto& shown = prompter.Prompts().back();
        if (c.line == 0) {
            EXPECT_EQ(shown.kind, PromptKind::Confirmation);
            EXPECT_EQ(shown.text, "Communication session finished.\r\nDo you want to see communication log?");
            EXPECT_EQ(main.StatusText(), "Device programming finished.");
            device.Stop();
            EXPECT_EQ(device.Received(), lines.join("\r").toStdString() + "\r");
            continue;
        }
        EXPECT_EQ(shown.kind, PromptKind::Warning);
        EXPECT_EQ(shown.text, "The transfer stopped before its last line, at line " +
                                  QString::number(c.line) + " of 40: \"" + lines[c.line - 1] + "\"\r\n" +
                                  c.reason +
                                  "\r\nThe controller holds only part of the program.\r\nDo you want to see "
                                  "communication log?");
        EXPECT_EQ(main.StatusText(),
                  "Device programming stopped at line " + QString::number(c.line) + " of 40.");
        EXPECT_EQ(main.TransferWindow(), nullptr);
    }
}

// Quitting while a transfer runs asks first; No lets the transfer go on to
// its end, Yes quits. The window of an XModem transfer is disabled, yet its
// title bar's close comes to it all the same.
TEST_F(PortCommandsTest, QuittingDuringATransferAsksFirst)
{
    const QString question = "A transfer to the device is running. If the program quits now, the controller "
                             "will hold only part of the program.\r\nQuit anyway?";
    const struct
    {
        const char* name;
        bool xmodem;
        PromptButton answer;
    } cases[] = {
        {"terminal, No", false, PromptButton::No},
        {"terminal, Yes", false, PromptButton::Yes},
        {"XModem, No", true, PromptButton::No},
        {"XModem, Yes", true, PromptButton::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        prompter.Clear();
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        FakeController device(pair.DeviceSide(), pair.Folder(), {"--xmodem", "ack"});
        ASSERT_TRUE(device.Ready());
        TfrmMain& main = OpenOn(pair);
        ASSERT_TRUE(main.PortOpened());
        prompter.QueueAnswer(PromptButton::No); // send without looking first
        if (c.xmodem)
            main.actXModemTransfer->trigger();
        else
            main.actTransfer->trigger();
        ASSERT_TRUE(main.Transferring());
        prompter.Clear();
        prompter.QueueAnswer(c.answer);
        QPointer<TfrmFileTransfer> window = main.TransferWindow();
        const bool closed = main.close();
        ASSERT_FALSE(prompter.Prompts().empty());
        EXPECT_EQ(prompter.Prompts().front().text, question);
        EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Warning);
        if (c.answer == PromptButton::Yes) {
            EXPECT_TRUE(closed);
            EXPECT_EQ(prompter.Texts(), QStringList({question}))
                << "the example is unchanged: no save question";
            // Nothing is left to refuse the application's quitting.
            EXPECT_TRUE(window.isNull());
            continue;
        }
        EXPECT_FALSE(closed);
        EXPECT_TRUE(main.Transferring());
        EXPECT_FALSE(window.isNull());
        EXPECT_EQ(main.TransferWindow(), window.data());
        ASSERT_TRUE(WaitPumping([&] { return !main.Transferring(); }, patience::EventMs, 5));
        // The transfer went on to its end.
        EXPECT_EQ(main.StatusText(), "Device programming finished.");
        if (c.xmodem) {
            EXPECT_EQ(prompter.Texts().last(), "XModem data sending.\nProgramming finished!");
        } else {
            EXPECT_EQ(prompter.Texts().last(), main.Text("IDS_25"));
            const QString code = main.ActiveCodePageRecord()->Code()->Viewer()->Text();
            device.Stop();
            EXPECT_TRUE(device.Received().ends_with(SplitCodeLines(code).last().toStdString() + "\r"))
                << device.Received();
        }
    }
}

// While a transfer runs, its window cannot be closed, and the port commands
// say that a transfer is running instead of waiting behind it.
TEST_F(PortCommandsTest, TheTransferWindowAndThePortStayUntilTheTransferEnds)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    FakeController device(pair.DeviceSide(), pair.Folder(), {"--reply", "ok"});
    ASSERT_TRUE(device.Ready());
    TfrmMain& main = OpenOn(pair);
    ASSERT_TRUE(main.PortOpened());
    main.show();
    prompter.QueueAnswer(PromptButton::No); // send without looking first
    main.actTransfer->trigger();
    ASSERT_TRUE(main.Transferring());
    QPointer<TfrmFileTransfer> window = main.TransferWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());

    QCloseEvent close;
    QCoreApplication::sendEvent(window.data(), &close);
    EXPECT_FALSE(close.isAccepted()) << "Alt+F4 and the window manager's close";
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    prompter.Clear();
    main.actClosePort->trigger();
    main.actChangePortSettings->trigger(); // no dialog is scripted: none may come
    const QString running =
        "A transfer to the device is running. The port can be closed or set up once it has ended.";
    EXPECT_EQ(prompter.Texts(), QStringList({running, running}));
    EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Information);
    EXPECT_EQ(main.StatusText(), "Device programming");

    prompter.QueueAnswer(PromptButton::No); // no log
    ASSERT_TRUE(WaitPumping([&] { return !main.Transferring(); }, patience::EventMs, 5));
    EXPECT_TRUE(WaitPumping([&] { return window.isNull(); }, patience::EventMs, 2));
    PumpEventsFor(200);
    EXPECT_TRUE(main.PortOpened()) << "no close request was left waiting behind the transfer";
    EXPECT_EQ(main.StatusText(), "Device programming finished.");
}

} // namespace
