#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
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

    ASSERT_TRUE(WriteFileWhole(
        path, [](QIODevice& out) { return out.write("new text") == 8; }, error))
        << error.toStdString();
    EXPECT_EQ(ReadRaw(raw), "new text");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(raw.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kolvane"), QStringList());

    // A write that fails part-way leaves the old file as it was.
    EXPECT_FALSE(WriteFileWhole(
        path, [](QIODevice& out) { return out.write("cut") < 0; }, error));
    EXPECT_EQ(ReadRaw(raw), "new text");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kolvane"), QStringList());

    // Nothing to read: the reason is the system's.
    const QString missing = PathFromBytes(QFile::encodeName(dir.path()) + "/gon\xE9.lds");
    EXPECT_FALSE(OpenForReading(file, missing, error));
    EXPECT_EQ(error, QString::fromLocal8Bit(strerror(ENOENT)));
    // Qt cannot list the name, so the folder would not go without this.
    ::unlink(raw.constData());
}
