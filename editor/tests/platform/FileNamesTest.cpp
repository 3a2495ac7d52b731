#include "FileNames.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes on disk, read by their name's bytes.
QByteArray ReadRaw(const QByteArray& name)
{
    QFile file;
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "(missing)";
    return file.readAll();
}

} // namespace

TEST(FileNames, EveryByteStringComesBackWhole)
{
    const QByteArray cases[] = {
        "/home/u/plan.lds",
        "/home/u/\xD0\xBF\xD0\xBB\xD0\xB0\xD0\xBD.lds", // Cyrillic, valid
        "/home/u/\xF0\x9F\x94\x8C.lds",                 // outside the 16-bit plane
        "/home/u/caf\xE9.lds",                          // Latin-1
        "/home/u/\xC3",                                 // cut short at the end
        "/home/u/\xC3(x",                               // a lead byte without its continuation
        "/x/\xC0\xAF",                                  // an overlong "/"
        "/x/\xED\xA0\x80",                              // an encoded surrogate
        "/x/\xFF\xFE\x80",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString path = PathFromBytes(bytes);
        EXPECT_EQ(PathToBytes(path), bytes);
        const bool valid = QString::fromUtf8(bytes).toUtf8() == bytes;
        EXPECT_EQ(HoldsRawBytes(path), !valid);
        if (valid)
            EXPECT_EQ(path, QString::fromUtf8(bytes));
    }
    // A real character beyond the 16-bit plane whose second half lies in the
    // range of escaped bytes stays that character.
    const QString pair = QString::fromUcs4(U"\U000104A0");
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(PathToBytes(pair), pair.toUtf8());
    EXPECT_FALSE(HoldsRawBytes(pair));
}

// A dropped file's URL escapes the name's bytes; they come back whole.
TEST(FileNames, ALocalUrlNamesItsFileByteForByte)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"file:///tmp/caf%E9.lds", "/tmp/caf\xE9.lds"},
        {"file:///tmp/a%20b%C3%A9.lds", "/tmp/a b\xC3\xA9.lds"},
        {"file:///tmp/plain.lds", "/tmp/plain.lds"},
    };
    for (const auto& [url, bytes] : cases)
        EXPECT_EQ(PathToBytes(PathOfLocalUrl(QUrl(QString::fromLatin1(url)))), bytes) << url;
}

// A Latin-1 byte name: found, resolved, read and replaced whole by its bytes,
// with no temporary file left beside it and its mode kept.
TEST(FileNames, AFileWhoseNameIsNotUtf8IsFoundReadAndWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9.lds";
    {
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0640);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
    }
    const QString path = PathFromBytes(raw);
    EXPECT_TRUE(IsRegularFile(path));
    EXPECT_FALSE(IsRegularFile(dir.path()));
    EXPECT_FALSE(IsRegularFile(PathFromBytes(QFile::encodeName(dir.path()) + "/caf\xE8.lds")));
    ASSERT_EQ(::symlink(raw.constData(), (QFile::encodeName(dir.path()) + "/link.lds").constData()), 0);
    EXPECT_EQ(CanonicalPath(dir.filePath("link.lds")), CanonicalPath(path));
    EXPECT_TRUE(PathToBytes(CanonicalPath(path)).endsWith("/caf\xE9.lds"));

    QFile file;
    QString error;
    ASSERT_TRUE(OpenForReading(file, path, error)) << error.toStdString();
    EXPECT_EQ(file.readAll(), "old");
    file.close();

    TWriteFailure failure;
    ASSERT_TRUE(WriteFileWhole(
        path, [](QIODevice& out) { return out.write("new text") == 8; }, failure))
        << failure.reason.toStdString();
    EXPECT_EQ(ReadRaw(raw), "new text");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(raw.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kolvane"), QStringList());

    // A write that fails part-way leaves the old file as it was.
    EXPECT_FALSE(WriteFileWhole(
        path, [](QIODevice& out) { return out.write("cut") < 0; }, failure));
    EXPECT_EQ(failure.folder, "") << "the file failed, not its folder";
    EXPECT_EQ(ReadRaw(raw), "new text");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kolvane"), QStringList());

    // Nothing to read: the reason is the system's.
    const QString missing = PathFromBytes(QFile::encodeName(dir.path()) + "/gon\xE9.lds");
    EXPECT_FALSE(OpenForReading(file, missing, error));
    EXPECT_EQ(error, QString::fromLocal8Bit(strerror(ENOENT)));
    // Qt cannot list the name, so the folder would not go without this.
    ::unlink(raw.constData());
}

namespace {

// The names in the folder, hidden ones too, as bytes.
QList<QByteArray> Entries(const QString& folder)
{
    QList<QByteArray> names;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names << PathToBytes(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The write's reason for a failure in `error`.
bool WriteText(const QString& path, const QByteArray& text, QString& error,
               const std::function<void()>& whileWriting = {})
{
    TWriteFailure failure;
    const bool written = WriteFileWhole(
        path,
        [&](QIODevice& out) {
            if (whileWriting)
                whileWriting();
            return out.write(text) == text.size();
        },
        failure);
    error = failure.reason;
    return written;
}

} // namespace

// A name the system lets a file have can be saved over, however long: the
// temporary copy's name fits the folder's limit (255 bytes) and is cut
// between characters, never inside one.
TEST(FileNames, AFileWhoseNameReachesTheFoldersLimitIsSavedOverAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray twoByte = "\xC5\xBC"; // ż
    const QByteArray names[] = {
        QByteArray(245, '7') + ".lds",   // 249 bytes
        QByteArray(246, '7') + ".lds",   // 250
        QByteArray(250, '7') + ".lds",   // 254
        QByteArray(251, '7') + ".lds",   // 255
        twoByte.repeated(125) + "x.lds", // 255, two-byte characters
        QByteArray("a.lds"),
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const QString path = dir.filePath(QString::fromUtf8(name));
        for (const QByteArray text : {QByteArray("first"), QByteArray("second, longer")}) {
            QString error;
            QList<QByteArray> during;
            ASSERT_TRUE(WriteText(path, text, error, [&] { during = Entries(dir.path()); }))
                << error.toStdString();
            EXPECT_EQ(ReadRaw(PathToBytes(path)), text);
            EXPECT_EQ(Entries(dir.path()), QList<QByteArray>{name});
            // While it was written the copy lay beside the file, under a
            // name of whole characters.
            during.removeAll(name);
            ASSERT_EQ(during.size(), 1);
            EXPECT_LE(during[0].size(), 255);
            EXPECT_EQ(QString::fromUtf8(during[0]).toUtf8(), during[0]);
        }
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A name longer than the folder takes is refused with the system's reason,
// and nothing is left behind.
TEST(FileNames, ANameTooLongForTheFolderFailsWithTheSystemsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    EXPECT_FALSE(WriteText(dir.filePath(QString(252, u'7') + ".lds"), "text", error));
    EXPECT_EQ(error, QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
    EXPECT_EQ(Entries(dir.path()), QList<QByteArray>{});
}

// A save through a link replaces the file the link names; the link stays.
TEST(FileNames, ASaveThroughALinkReplacesTheLinkedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/plan.lds");
    QString error;
    ASSERT_TRUE(WriteText(real, "old", error));
    ASSERT_EQ(::symlink("real/plan.lds", QFile::encodeName(dir.filePath("link.lds")).constData()), 0);
    ASSERT_TRUE(WriteText(dir.filePath("link.lds"), "new", error)) << error.toStdString();
    EXPECT_EQ(ReadRaw(QFile::encodeName(real)), "new");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.lds")).isSymLink());
    EXPECT_EQ(Entries(dir.path() + "/real"), QList<QByteArray>{"plan.lds"});
}

// A save killed before its end leaves its temporary copy; the next save of
// the file, or the program's start (RemoveLeftoverCopies), removes the
// copies named after that file that no running save holds, and nothing else.
TEST(FileNames, LeftoversOfKilledSavesGoAndNothingElse)
{
    const QList<QByteArray> leftovers = {
        ".big.lds.kolvane-DWfBue",
    };
    const QList<QByteArray> kept = {
        "big.lds.DWfBue",            // cannot be told from a user's file
        "big.lds.backup",            // a user's file
        ".kolvane-9xYz01",           // named after no file: a user's
        ".kolvane-Ab12Cd",           // likewise
        ".notes.kolvane-abc",        // nor a copy's naming: three characters
        ".notes.kolvane-abc123",     // another file's copy
        ".big.lds.kolvane-Ab12C",    // not the naming: five characters
        ".big.lds.kolvane-Ab12C!",   // nor with another character
        ".other.lds.kolvane-Ab12Cd", // another file's copy
        ".big.lds.kolvane-Linked",   // a link
        ".big.lds.kolvane-Folder",   // a folder
        ".big.lds.kolvane-Locked",   // a save is writing it
    };
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "a save" : "the start");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath("big.lds");
        QString error;
        ASSERT_TRUE(WriteText(target, "old", error));
        for (const QByteArray& name : leftovers + kept) {
            const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
            if (name.endsWith("Linked"))
                ASSERT_EQ(::symlink("big.lds", path.constData()), 0);
            else if (name.endsWith("Folder"))
                ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
            else {
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "cut", 3), 3);
                ::close(fd);
            }
        }
        const int locked =
            ::open((QFile::encodeName(dir.path()) + "/.big.lds.kolvane-Locked").constData(), O_RDONLY);
        ASSERT_GE(locked, 0);
        ASSERT_EQ(::flock(locked, LOCK_EX), 0);

        if (bySave)
            ASSERT_TRUE(WriteText(target, "new", error)) << error.toStdString();
        else
            RemoveLeftoverCopies(target);
        ::close(locked);

        QList<QByteArray> expected = kept;
        expected << "big.lds";
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(dir.path()), expected);
        EXPECT_EQ(ReadRaw(QFile::encodeName(target)), bySave ? "new" : "old");
    }
}

// The settings files are saved the same way: one named up to the folder's
// limit takes a second value beside the first.
TEST(FileNames, ASettingsFileWithTheLongestNameIsSavedOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SettingsFile file(dir.filePath(QString(251, u'7') + ".ini"));
    QString error;
    ASSERT_TRUE(file.SetValue("Main", "Left", "10", &error)) << error.toStdString();
    ASSERT_TRUE(file.SetValue("Main", "Top", "20", &error)) << error.toStdString();
    EXPECT_EQ(file.Value("Main", "Left"), "10");
    EXPECT_EQ(file.Value("Main", "Top"), "20");
}
