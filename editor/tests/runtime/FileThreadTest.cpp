/*
 * Tests the file thread through RuntimeHarness: a message is posted with Send (or with Ask, which
 * hands back the reply), Settle lets the thread finish, and the replies, the log text and the
 * files on disk are then checked. Whole-file reads, writes and appends run against targets in
 * several states, a write followed at once by a read checks ordering, port settings messages are
 * stored as keys in an ini file, and concurrent writers to that file check that no key is lost.
 * Each case uses a fresh harness and directory.
 */
#include "RuntimeHarness.h"

#include "SettingsFile.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// Each failed operation logs one line beginning with one of these prefixes; the tests count how
// many occur.
const std::string ReadError = "File thread reading error.\nMessage: ";
const std::string WriteError = "File thread writing error.\nMessage: ";

// Every byte value, NUL and CR LF included, repeated to 1 MiB.
std::string BinaryBytes()
{
    // One round is 256 byte values plus CR LF, 258 bytes; 4065 rounds (1048770 bytes) pass 1 MiB,
    // and resize cuts the result back to exactly 1048576.
    std::string bytes;
    bytes.reserve(1 << 20);
    while (bytes.size() < (1u << 20)) {
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
        bytes += "\r\n";
    }
    bytes.resize(1 << 20);
    return bytes;
}

// Long holds text longer than what is later written, so a write that failed to truncate would
// leave a tail; BelowFile is a path whose parent is a regular file, where nothing can be created.
enum class State { Missing, Empty, Long, Binary, Directory, BelowFile };

// Puts the target into the given state and returns its path.
QString Prepare(RuntimeHarness& h, State state)
{
    // Every state uses target.txt in the harness directory except BelowFile, which returns the
    // path under the file "plain".
    const QString target = h.Path("target.txt");
    switch (state) {
    case State::Missing:
        break;
    case State::Empty:
        WriteAll(target, "");
        break;
    case State::Long:
        WriteAll(target, "a much longer old content\n");
        break;
    case State::Binary:
        WriteAll(target, BinaryBytes());
        break;
    case State::Directory:
        QDir(h.dir.path()).mkdir("target.txt");
        break;
    case State::BelowFile:
        WriteAll(h.Path("plain"), "x");
        return h.Path("plain/target.txt");
    }
    return target;
}

} // namespace

TEST(FileThread, WholeFileRequestsAnswerWriteAndLog)
{
    struct Case
    {
        const char* name;
        State state;
        // An int rather than a named operation, so that the unknown code 7 can be sent.
        int operation;
        bool emptyName;
        std::string content;
        bool replied;
        bool failed;
        std::string replyContent;
        int readErrors;
        int writeErrors;
        // The target must afterwards be a regular file with exactly this content.
        std::optional<std::string> fileAfter; // nullopt: no regular file at the target
    };
    const std::string binary = BinaryBytes();
    const std::string old = "a much longer old content\n";
    // Reads always reply, flagged as failed with one read error logged when the target is missing,
    // a directory or below a file; writes and appends never reply and log one write error on
    // failure; an empty name or an unknown operation does nothing, leaving the old content in
    // place.
    const Case cases[] = {
        {"read missing", State::Missing, TFileMessage::Read, false, "", true, true, "", 1, 0, std::nullopt},
        {"read empty", State::Empty, TFileMessage::Read, false, "", true, false, "", 0, 0, ""},
        {"read binary", State::Binary, TFileMessage::Read, false, "", true, false, binary, 0, 0, binary},
        {"read directory", State::Directory, TFileMessage::Read, false, "", true, true, "", 1, 0,
         std::nullopt},
        {"read below a file", State::BelowFile, TFileMessage::Read, false, "", true, true, "", 1, 0,
         std::nullopt},
        {"write replaces", State::Long, TFileMessage::Write, false, "short\r\n", false, false, "", 0, 0,
         "short\r\n"},
        {"write binary", State::Missing, TFileMessage::Write, false, binary, false, false, "", 0, 0, binary},
        {"write below a file", State::BelowFile, TFileMessage::Write, false, "x", false, false, "", 0, 1,
         std::nullopt},
        {"append creates", State::Missing, TFileMessage::Append, false, "new\n", false, false, "", 0, 0,
         "new\n"},
        {"append extends", State::Long, TFileMessage::Append, false, "more", false, false, "", 0, 0,
         old + "more"},
        {"append to a directory", State::Directory, TFileMessage::Append, false, "x", false, false, "", 0, 1,
         std::nullopt},
        {"read, empty name", State::Missing, TFileMessage::Read, true, "", false, false, "", 0, 0,
         std::nullopt},
        {"write, empty name", State::Missing, TFileMessage::Write, true, "x", false, false, "", 0, 0,
         std::nullopt},
        {"append, empty name", State::Missing, TFileMessage::Append, true, "x", false, false, "", 0, 0,
         std::nullopt},
        {"unknown operation", State::Long, 7, false, "x", false, false, "", 0, 0, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeHarness h;
        const QString target = Prepare(h, c.state);
        auto request = std::make_unique<TFileMessage>(c.operation);
        request->SetFileName(c.emptyName ? std::string() : target.toStdString());
        request->SetContent(c.content);
        // Send returns the sequence number that the reply must carry.
        const std::uint64_t sequence = h.Send(std::move(request));
        // Replies, log lines and file changes come from the file thread, so they are examined only
        // after Settle.
        h.Settle();

        ASSERT_EQ(h.replies.size(), c.replied ? 1u : 0u);
        if (c.replied) {
            // dynamic_cast to a reference throws if the reply is of another type.
            const auto& reply = dynamic_cast<const TFileMessage&>(*h.replies.front());
            EXPECT_EQ(reply.Sequence(), sequence);
            EXPECT_EQ(reply.sender, TThreadIdentifier(ThreadKind::File));
            EXPECT_EQ(reply.receiver, h.endpoint->Identifier());
            EXPECT_EQ(reply.HasFlag(TThreadMessage::FailedFlag), c.failed);
            // EXPECT_TRUE on == prints only the note on failure, not up to 1 MiB of content.
            EXPECT_TRUE(reply.GetContent() == c.replyContent) << "reply content differs";
        }
        const std::string log = h.LogText();
        EXPECT_EQ(RuntimeHarness::Count(log, ReadError), c.readErrors) << log;
        EXPECT_EQ(RuntimeHarness::Count(log, WriteError), c.writeErrors) << log;
        if (c.readErrors + c.writeErrors > 0) {
            EXPECT_NE(log.find(target.toStdString()), std::string::npos) << "the log line names the file";
        }
        const QFileInfo after(target);
        EXPECT_EQ(after.isFile(), c.fileAfter.has_value());
        if (c.fileAfter) {
            EXPECT_TRUE(ReadAll(target) == *c.fileAfter) << "file content differs";
        }
        if (c.emptyName) {
            // With an empty name no file is created besides the harness's own two.
            EXPECT_EQ(QDir(h.dir.path()).entryList(QDir::Files).size(), 2) << "only the barrier and the log";
        }
    }
}

TEST(FileThread, WriteFollowedAtOnceByReadSeesTheWrite)
{
    RuntimeHarness h;
    // Twenty rounds, each read asked straight after its write: every reply must show the write
    // just sent, so the thread handles messages in the order they arrive.
    for (int i = 0; i < 20; ++i) {
        auto write = std::make_unique<TFileMessage>(TFileMessage::Write);
        write->SetFileName(h.PathUtf8("data.txt"));
        write->SetContent("version " + std::to_string(i));
        h.Send(std::move(write));
        auto read = std::make_unique<TFileMessage>(TFileMessage::Read);
        read->SetFileName(h.PathUtf8("data.txt"));
        auto reply = h.Ask(std::move(read));
        ASSERT_TRUE(reply);
        EXPECT_EQ(static_cast<TFileMessage&>(*reply).GetContent(), "version " + std::to_string(i));
    }
}

namespace {

// Builds a port settings message: the ini path as file name, the port name, and the settings text
// as content; port and settings default to empty for reads.
std::unique_ptr<TPortSettingsMessage> PortSettings(int operation, const std::string& ini,
                                                   const std::string& port = {},
                                                   const std::string& settings = {})
{
    auto message = std::make_unique<TPortSettingsMessage>(operation);
    message->SetFileName(ini);
    message->SetPortName(port);
    message->SetContent(settings);
    return message;
}

} // namespace

TEST(FileThreadPortSettings, ReadGivesStoredValuesOrDefaults)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> ini;
        std::string port;
        std::string settings;
    };
    // A missing file or a missing Options section gives the defaults, port "COM1" and empty
    // settings; a stored port alone keeps the default settings; section and key names match
    // regardless of case; no read is flagged as failed.
    const Case cases[] = {
        {"missing file", std::nullopt, "COM1", ""},
        {"no Options section", "[TfrmMain]\nDirectory=/home\n", "COM1", ""},
        {"only the port", "[Options]\nPort=/dev/ttyUSB0\n", "/dev/ttyUSB0", ""},
        {"both", "[Options]\nPort=COM4\nSettings=baud=115200 parity=N data=8 stop=1\n", "COM4",
         "baud=115200 parity=N data=8 stop=1"},
        {"names in another case", "[options]\nport=COM7\nSETTINGS=x\n", "COM7", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeHarness h;
        if (c.ini)
            WriteAll(h.Path("kolvane.ini"), *c.ini);
        auto reply = h.Ask(PortSettings(TFileMessage::Read, h.PathUtf8("kolvane.ini")));
        ASSERT_TRUE(reply);
        const auto& answer = dynamic_cast<const TPortSettingsMessage&>(*reply);
        EXPECT_EQ(answer.GetPortName(), c.port);
        EXPECT_EQ(answer.GetContent(), c.settings);
        EXPECT_FALSE(answer.HasFlag(TThreadMessage::FailedFlag));
        EXPECT_EQ(answer.sender, TThreadIdentifier(ThreadKind::File));
    }
}

TEST(FileThreadPortSettings, WriteThenReadRoundTripsAndKeepsTheRestOfTheFile)
{
    RuntimeHarness h;
    const QString ini = h.Path("kolvane.ini");
    WriteAll(ini, "; Kolvane settings\n"
                  "[TfrmMain]\n"
                  "Directory=/home/user/schemes\n"
                  "\n"
                  "[Options]\n"
                  "Settings=old\n"
                  "Extra=kept\n"
                  "\n"
                  "[Languages]\n"
                  "Count=2\n");
    // The write message carries both port and settings; the read that follows has only the file
    // name.
    h.Send(PortSettings(TFileMessage::Write, ini.toStdString(), "/dev/ttyS1",
                        "baud=9600 parity=N data=8 stop=1"));
    auto reply = h.Ask(PortSettings(TFileMessage::Read, ini.toStdString()));
    ASSERT_TRUE(reply);
    const auto& answer = dynamic_cast<const TPortSettingsMessage&>(*reply);
    EXPECT_EQ(answer.GetPortName(), "/dev/ttyS1");
    EXPECT_EQ(answer.GetContent(), "baud=9600 parity=N data=8 stop=1");

    // The write is answered too, without the failure flag.
    ASSERT_EQ(h.replies.size(), 1u);
    // Unlike whole-file writes, a port settings write is answered.
    EXPECT_FALSE(h.replies.front()->HasFlag(TThreadMessage::FailedFlag));

    // Other sections, keys and the comment stay in file order; the new key
    // ends its section. (Blank lines are the library's own layout.)
    QStringList lines = QString::fromStdString(ReadAll(ini)).split('\n', Qt::SkipEmptyParts);
    // Settings is replaced where it stood, Port is added after Extra at the end of Options, and
    // the comment and other sections keep their places.
    EXPECT_EQ(lines, QStringList({"; Kolvane settings", "[TfrmMain]", "Directory=/home/user/schemes",
                                  "[Options]", "Settings=baud=9600 parity=N data=8 stop=1", "Extra=kept",
                                  "Port=/dev/ttyS1", "[Languages]", "Count=2"}));
}

TEST(FileThreadPortSettings, FailuresAreLoggedAndFlaggedOnTheReply)
{
    struct Case
    {
        const char* name;
        int operation;
        bool iniIsDirectory; // otherwise its folder is a regular file
        std::string logText;
    };
    // A write whose folder is a regular file, a write onto a directory and a read of a directory;
    // each reply is flagged as failed and one matching log line names the path.
    const Case cases[] = {
        {"write into a missing folder", TFileMessage::Write, false, WriteError},
        {"write over a directory", TFileMessage::Write, true, WriteError},
        {"read of a directory", TFileMessage::Read, true, ReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeHarness h;
        QString ini = h.Path("kolvane.ini");
        if (c.iniIsDirectory) {
            QDir(h.dir.path()).mkdir("kolvane.ini");
        } else {
            WriteAll(h.Path("plain"), "x");
            ini = h.Path("plain/kolvane.ini");
        }
        auto reply = h.Ask(PortSettings(c.operation, ini.toStdString(), "COM9", "s"));
        ASSERT_TRUE(reply);
        const auto& answer = dynamic_cast<const TPortSettingsMessage&>(*reply);
        EXPECT_TRUE(answer.HasFlag(TThreadMessage::FailedFlag));
        if (c.operation == TFileMessage::Read) {
            // A failed read still answers with the default port and empty settings.
            EXPECT_EQ(answer.GetPortName(), "COM1");
            EXPECT_EQ(answer.GetContent(), "");
        }
        // The log is read after Settle so the failure line is in it.
        h.Settle();
        const std::string log = h.LogText();
        EXPECT_EQ(RuntimeHarness::Count(log, c.logText), 1) << log;
        EXPECT_NE(log.find(ini.toStdString()), std::string::npos) << log;
    }
}

TEST(FileThreadPortSettings, EmptyFileNameOrUnknownOperationDoesNothing)
{
    RuntimeHarness h;
    const std::string ini = h.PathUtf8("kolvane.ini");
    // For port settings only Read and Write are handled: an empty name or Append gives no reply,
    // creates no file and logs nothing.
    h.Send(PortSettings(TFileMessage::Read, ""));
    h.Send(PortSettings(TFileMessage::Write, "", "COM2", "x"));
    h.Send(PortSettings(TFileMessage::Append, ini, "COM2", "x"));
    h.Settle();
    EXPECT_TRUE(h.replies.empty());
    EXPECT_FALSE(QFileInfo::exists(h.Path("kolvane.ini")));
    EXPECT_EQ(h.LogText(), "");
}

TEST(FileThreadPortSettings, ConcurrentWritersOfTheSameFileLoseNoKey)
{
    RuntimeHarness h;
    const QString ini = h.Path("kolvane.ini");
    constexpr int Writers = 4;
    constexpr int KeysEach = 25;
    std::vector<std::thread> writers;
    // Four threads each write 25 keys to a section of their own while 25 port settings writes go
    // through the file thread to the same file.
    for (int w = 0; w < Writers; ++w) {
        writers.emplace_back([&, w] {
            // Each writer names the file its own way; the lock is per file.
            const SettingsFile file(w % 2 ? ini : h.dir.path() + "/./kolvane.ini");
            for (int k = 0; k < KeysEach; ++k)
                EXPECT_TRUE(
                    file.SetValue(QString("Writer%1").arg(w), QString("Key%1").arg(k), QString::number(k)));
        });
    }
    for (int i = 0; i < KeysEach; ++i)
        h.Send(PortSettings(TFileMessage::Write, ini.toStdString(), "COM" + std::to_string(i),
                            "s" + std::to_string(i)));
    for (std::thread& t : writers)
        t.join();
    h.Settle();

    const SettingsFile file(ini);
    for (int w = 0; w < Writers; ++w)
        for (int k = 0; k < KeysEach; ++k)
            EXPECT_EQ(file.Value(QString("Writer%1").arg(w), QString("Key%1").arg(k)), QString::number(k))
                << w << "/" << k;
    // The last message sent had i = 24, so Options must hold "COM24" and "s24"; every writer's 25
    // keys must also survive the interleaved writes.
    EXPECT_EQ(file.Value("Options", "Port"), QString("COM%1").arg(KeysEach - 1));
    EXPECT_EQ(file.Value("Options", "Settings"), QString("s%1").arg(KeysEach - 1));
    for (const auto& reply : h.replies)
        EXPECT_FALSE(reply->HasFlag(TThreadMessage::FailedFlag));
}
