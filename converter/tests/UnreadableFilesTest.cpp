// Files beside the program and in the settings folder that exist but cannot
// be read (mode 000): the program says which file and why, and never writes
// over a file it could not read.
#include "ProcessConditions.h"
#include "TestWindow.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sabrelune;
using namespace sabrelune::testing;

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The input-types file unreadable: the start stops with the file and the
// reason, as for a missing one, and the list file keeps its rows even when
// the list is asked to take a file.
TEST(UnreadableFiles, InputTypesFileStopsTheStartAndTheListFileStaysAsItWas)
{
    TTestWindow t;
    const QString listed = t.MakeFile("in/listed.wav");
    const QString added = t.MakeFile("in/added.wav");
    const QByteArray list = (listed + "\r\n").toUtf8();
    t.MakeFile("program/sabrelune.lst", list);
    const QString dat = t.MakeFile("program/sabrelune.dat", kTestInputTypes);
    ASSERT_TRUE(OpenToEveryone(t.root()));
    ASSERT_TRUE(MakeUnreadable(dat));
    {
        TUnprivilegedScope nobody;
        ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
        TMainForm& w = t.Create(false);
        ProcessEvents();
        EXPECT_FALSE(w.IsSetUp());
        w.fileList().AddFiles({added});
        w.close();
        t.Destroy();
    }
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(
        t.messages.shown()[0].text.toStdString(),
        ("Cannot read \"" + dat + "\": Permission denied\r\n\r\nPlease re-install the program and try again.")
            .toStdString());
    EXPECT_EQ(t.messages.shown()[0].caption, "Error");
    EXPECT_EQ(t.messages.shown()[0].flags, mb::Ok | mb::IconWarning);
    EXPECT_EQ(ReadBytes(t.listFile()), list);
}

// The list file unreadable: the window starts empty, says why once, and
// neither adding nor deleting rows writes over the file.
TEST(UnreadableFiles, ListFileIsToldAndNeverWrittenOver)
{
    TTestWindow t;
    const QString listed = t.MakeFile("in/listed.wav");
    const QString added = t.MakeFile("in/added.wav");
    const QByteArray list = (listed + "\r\n").toUtf8();
    t.MakeFile("program/sabrelune.lst", list);
    t.MakeFile("program/sabrelune.dat", kTestInputTypes);
    ASSERT_TRUE(OpenToEveryone(t.root()));
    ASSERT_TRUE(MakeUnreadable(t.listFile()));
    {
        TUnprivilegedScope nobody;
        ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
        TMainForm& w = t.Create(false);
        ProcessEvents();
        ASSERT_TRUE(w.IsSetUp());
        EXPECT_EQ(w.model().rowCount(), 0);
        w.fileList().AddFiles({added});
        EXPECT_EQ(w.model().rowCount(), 1);
        w.fileList().ActionDeleteAllExecute();
        w.close();
        t.Destroy();
    }
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(
        t.messages.shown()[0].text.toStdString(),
        ("The file list cannot be read from \"" + t.listFile() +
         "\": Permission denied\r\n\r\nThe file is left as it is; changes to the list will not be kept.")
            .toStdString());
    ASSERT_TRUE(QFile::setPermissions(t.listFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ReadBytes(t.listFile()), list);
}

// The settings file unreadable: told once at the start; the Settings dialog's
// OK, a new output format, an added file and the close leave it as it was.
TEST(UnreadableFiles, SettingsFileIsToldOnceAndNeverWrittenOver)
{
    TTestWindow t;
    const QByteArray settings = "[System]\nLanguageFile=english.ini\n[Format]\nOutputFormat=0\n[Form]\nx=5\n";
    const QString path = t.MakeFile("config/Sabrelune/mdf7.dll", settings);
    const QString song = t.MakeFile("in/a.wav");
    t.MakeFile("program/sabrelune.dat", kTestInputTypes);
    ASSERT_TRUE(OpenToEveryone(t.root()));
    ASSERT_TRUE(MakeUnreadable(path));
    {
        TUnprivilegedScope nobody;
        ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
        TMainForm& w = t.Create(false);
        ProcessEvents();
        ASSERT_TRUE(w.IsSetUp());
        EXPECT_EQ(w.vars().OutputFormat, 2) << "the defaults are in force";
        t.dialogs.script = [](QDialog&) { return QDialog::Accepted; };
        w.ActionSettingsExecute();
        w.SetOutputFormat(1);
        t.choosers.files = {song};
        w.ActionAddFile->trigger();
        w.close();
        t.Destroy();
    }
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(
        t.messages.shown()[0].text.toStdString(),
        ("The settings cannot be read from \"" + path +
         "\": Permission denied\r\n\r\nThe program uses the default settings and leaves the file as it is; "
         "changes to the settings will not be kept.")
            .toStdString());
    EXPECT_EQ(t.messages.shown()[0].flags, mb::Ok | mb::IconWarning);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ReadBytes(path), settings);
}

namespace {
const QFileDevice::Permissions kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther;
} // namespace

// The list file cannot be written for a while: told once with the reason and
// what happens next; the next change once the folder takes files again writes
// the list as it then is, and a failure after that is told again.
TEST(UnwritableFiles, ListFileIsToldAndWrittenAgainAtTheNextChange)
{
    TTestWindow t;
    const QString a = t.MakeFile("in/a.wav");
    const QString b = t.MakeFile("in/b.wav");
    t.MakeFile("program/sabrelune.dat", kTestInputTypes);
    ASSERT_TRUE(OpenToEveryone(t.root()));
    ASSERT_TRUE(QFile::setPermissions(t.programFolder(), kReadOnlyFolder));
    const QString told =
        "The file list cannot be written to \"" + t.listFile() +
        "\": Permission denied\r\n\r\nThe file keeps the list as it was last written; the list "
        "is written again at its next change.";
    {
        TUnprivilegedScope nobody;
        ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
        TMainForm& w = t.Create(false);
        ProcessEvents();
        w.fileList().AddFiles({a});
        w.fileList().AddFiles({b});
    }
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text.toStdString(), told.toStdString());
    EXPECT_FALSE(QFile::exists(t.listFile()));
    ASSERT_TRUE(OpenToEveryone(t.programFolder()));
    {
        TUnprivilegedScope nobody;
        t.window->listView().selectionModel()->select(
            t.window->model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        t.window->fileList().ActionDeleteExecute();
    }
    EXPECT_EQ(ReadBytes(t.listFile()), (b + "\r\n").toUtf8());
    ASSERT_TRUE(QFile::setPermissions(t.programFolder(), kReadOnlyFolder));
    {
        TUnprivilegedScope nobody;
        t.window->fileList().AddFiles({a});
        t.Destroy();
    }
    ASSERT_EQ(t.messages.shown().size(), 2u);
    EXPECT_EQ(t.messages.shown()[1].text.toStdString(), told.toStdString());
    EXPECT_EQ(ReadBytes(t.listFile()), (b + "\r\n").toUtf8());
    ASSERT_TRUE(OpenToEveryone(t.programFolder()));
}

// The settings folder taking no files at the close: the settings and the
// window placement each say which file and why.
TEST(UnwritableFiles, SettingsAndPlacementGiveTheReason)
{
    TTestWindow t;
    t.MakeFile("program/sabrelune.dat", kTestInputTypes);
    const QString settings = t.MakeFile("config/Sabrelune/mdf7.dll", "[Format]\nOutputFormat=0\n");
    ASSERT_TRUE(OpenToEveryone(t.root()));
    ASSERT_TRUE(QFile::setPermissions(t.settingsFolder(), kReadOnlyFolder));
    {
        TUnprivilegedScope nobody;
        ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
        TMainForm& w = t.Create(false);
        ProcessEvents();
        w.close();
        t.Destroy();
    }
    ASSERT_TRUE(OpenToEveryone(t.settingsFolder()));
    ASSERT_EQ(t.messages.shown().size(), 2u);
    EXPECT_EQ(t.messages.shown()[0].text.toStdString(),
              ("The settings cannot be written to \"" + settings + "\": Permission denied").toStdString());
    EXPECT_EQ(
        t.messages.shown()[1].text.toStdString(),
        ("The window placement cannot be written to \"" + settings + "\": Permission denied").toStdString());
}
