// The file list: row order rules, adding files and folders, the list file,
// delete, move, sort, drops, the context menus and the status bar.
#include "TestWindow.h"

#include "FileList.h"
#include "FileListModel.h"
#include "res.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace sabrelune;
using namespace sabrelune::testing;

namespace {

// Builds a row under "/music/" with only the name, artist and year set, which is all the
// comparison and sort checks read.
TFileItem Item(const QString& name, const QString& artist = {}, int32_t year = 0)
{
    TFileItem item;
    item.FileName = name;
    item.Folder = "/music/";
    item.Artist = artist;
    item.Year = year;
    return item;
}

// Returns an empty array when the file cannot be opened, so a missing list file compares equal to
// an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the rows' file names in model order; most of the order checks compare against this list.
QStringList FileNames(const TFileListModel& model)
{
    QStringList names;
    for (const TFileRow& r : model.rows())
        names << r.item.FileName;
    return names;
}

// Clears the selection, then selects whole rows through the view's selection model, so the
// commands see the same selection a user would make.
void Select(TMainForm& w, std::initializer_list<int> rows)
{
    w.listView().clearSelection();
    for (int r : rows)
        w.listView().selectionModel()->select(w.model().index(r, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> Selected(TMainForm& w)
{
    return w.fileList().SelectedRows();
}

} // namespace

TEST(FileListOrder, CompareRowsFoldsAsciiAndPutsEmptyTextsLast)
{
    struct Case
    {
        TFileItem a, b;
        int column;
        int sign; // of the ascending result
    };
    // Columns follow the order that RowHoldsTheDescription checks: 0 is the name, 5 the artist and
    // 8 the year. Years compare as text, so "999" follows "1000" because '9' > '1'. Columns 9 and
    // -1 give empty text on both sides, which ties at 0.
    const Case cases[] = {
        {Item("abc.wav"), Item("ABD.wav"), 0, -1},
        {Item("ABC.wav"), Item("abc.wav"), 0, 0},
        {Item("\u00e9.wav"), Item("\u00c9.wav"), 0, 1},  // only ASCII letters fold
        {Item("a", "", 999), Item("b", "", 1000), 8, 1}, // years compare as text
        {Item("a", ""), Item("b", "Zappa"), 5, 1},       // empty after filled
        {Item("a", "Abba"), Item("b", ""), 5, -1},
        {Item("a", ""), Item("b", ""), 5, 0},
        {Item("a"), Item("b"), 9, 0}, // beyond the columns: empty
        {Item("a"), Item("b"), -1, 0},
    };
    for (const Case& c : cases) {
        const int asc = CompareRows(c.a, c.b, c.column);
        // (asc > 0) - (asc < 0) maps any result to -1, 0 or 1, so only the sign is checked. The
        // line below requires the descending result to be the exact negation, ties included.
        EXPECT_EQ((asc > 0) - (asc < 0), c.sign) << c.a.FileName.toStdString() << " col " << c.column;
        EXPECT_EQ(CompareRowsDescending(c.a, c.b, c.column), -asc);
    }
}

TEST(FileListOrder, ChangeFileExtReplacesFromTheLastDotOfTheName)
{
    // A dot in a folder name is ignored, so "/a.b/song" just gains ".mp3". "song.tar.gz" loses
    // only ".gz". A name that starts with its dot, as in "/a/.wav", has that whole name replaced.
    const std::pair<QString, QString> cases[] = {
        {"/a/song.wav", "/a/song.mp3"}, {"/a/song.tar.gz", "/a/song.tar.mp3"},
        {"/a.b/song", "/a.b/song.mp3"}, {"song", "song.mp3"},
        {"/a/.wav", "/a/.mp3"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ChangeFileExt(in, ".mp3"), out) << in.toStdString();
}

TEST(FileListOrder, ListFileBytesAndParsing)
{
    std::vector<TFileRow> rows(2);
    rows[0].item.Folder = "/a/";
    rows[0].item.FileName = "x.wav";
    rows[1].item.Folder = "/b c/";
    rows[1].item.FileName = "\u00fc.mp3";
    // Each line is the folder plus the name, UTF-8 encoded and ended by CRLF; "\xc3\xbc" is the
    // UTF-8 form of ü.
    EXPECT_EQ(ListFileBytes(rows), QByteArray("/a/x.wav\r\n/b c/\xc3\xbc.mp3\r\n"));
    // Parsing accepts both CRLF and LF line ends, drops the empty line, and keeps a last line that
    // has no line end.
    EXPECT_EQ(ParseListFile("/a/x.wav\r\n\r\n/b/y.mp3\n/c/z.ogg"),
              QStringList({"/a/x.wav", "/b/y.mp3", "/c/z.ogg"}));
}

TEST(FileListAdd, AddFileTable)
{
    struct Case
    {
        const char* what;
        QStringList files; // made under the root before adding
        QStringList added; // added in order (relative to the root; "-" for a path never made)
        int rows;
        bool errorBox;
    };
    const Case cases[] = {
        {"accepted file", {"in/a.wav"}, {"in/a.wav"}, 1, false},
        {"unsupported extension", {"in/a.txt"}, {"in/a.txt"}, 0, false},
        {"missing file", {}, {"in/none.wav"}, 0, false},
        {"same path twice", {"in/a.wav"}, {"in/a.wav", "in/a.wav"}, 1, false},
        {"names differing in letter case are two files",
         {"in/a.mp3", "in/A.MP3"},
         {"in/a.mp3", "in/A.MP3"},
         2,
         false},
        {"same name, other folder", {"in/a.wav", "other/a.wav"}, {"in/a.wav", "other/a.wav"}, 2, false},
        {"folders differing in letter case", {"in/a.wav", "IN/a.wav"}, {"in/a.wav", "IN/a.wav"}, 2, false},
        {"description fails", {"in/bad.wav"}, {"in/bad.wav"}, 0, true},
    };
    // Each case gets a fresh window and engine, so the rows and messages of one case never reach
    // the next.
    for (const Case& c : cases) {
        TTestWindow t;
        TMainForm& w = t.CreateShown();
        for (const QString& f : c.files)
            t.MakeFile(f);
        // bad.wav is marked undescribable in every case, but only the case that adds it shows the
        // error box.
        t.engine.information->fail << t.root() + "/in/bad.wav";
        for (const QString& f : c.added)
            w.fileList().AddFile(t.root() + "/" + f);
        EXPECT_EQ(w.model().rowCount(), c.rows) << c.what;
        // ASSERT stops the case before the text check could index an empty message list.
        ASSERT_EQ(t.messages.shown().size(), c.errorBox ? 1u : 0u) << c.what;
        if (c.errorBox) {
            // The box text ends with the engine error's text, here the one the fake information
            // object throws.
            EXPECT_EQ(t.messages.shown()[0].text,
                      "An error occurred while adding file:\r\n\r\nThe file \"" + t.root() +
                          "/in/bad.wav\" is damaged or the format is not supported."
                          "\r\n\r\nnot an audio file");
        }
    }
}

TEST(FileListAdd, RowHoldsTheDescription)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    const QString path = t.MakeFile("in/Song.Ogg");
    fakes::TFakeInformation::Tags tags;
    // 3723000 ms is 3723 s, which is 1 h 2 min 3 s, so the length column should read "01:02:03".
    // The type column shows the extension ".Ogg" upper-cased as "OGG".
    tags.lengthMs = 3723000;
    tags.properties = "44 kHz; Stereo";
    tags.artist = "Artist";
    tags.album = "Album";
    tags.genre = "Genre";
    tags.year = 1999;
    t.engine.information->tags[path] = tags;
    ASSERT_TRUE(w.fileList().AddFile(path));
    const QStringList expected = {"Song.Ogg", t.root() + "/in/", "OGG",   "01:02:03", "44 kHz; Stereo",
                                  "Artist",   "Album",           "Genre", "1999"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(w.model().index(0, c).data().toString(), expected[c]) << c;
    EXPECT_EQ(w.model().row(0).image, kImageNormal);
}

TEST(FileListAdd, FolderIsAddedDepthFirstAndASymlinkLoopEnds)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    t.MakeFile("drop/a.wav");
    t.MakeFile("drop/notes.txt");
    t.MakeFile("drop/sub/b.mp3");
    t.MakeFile("drop/sub/deeper/c.ogg");
    t.MakeFile("drop/other/d.wav");
    // The link inside drop/sub points back to drop and makes a cycle. Without loop detection the
    // walk would never end. notes.txt is left out by its extension.
    ASSERT_TRUE(QFile::link(t.root() + "/drop", t.root() + "/drop/sub/loop"));

    w.fileList().DropFiles({t.root() + "/drop"});

    // Depth first, each folder in name order; the link back to "drop" is not entered again.
    EXPECT_EQ(FileNames(w.model()), QStringList({"a.wav", "d.wav", "b.mp3", "c.ogg"}));
    // Dropping a folder saves the list at once, byte for byte as the rows would write it.
    EXPECT_EQ(ReadBytes(t.listFile()), ListFileBytes(w.model().rows()));
}

TEST(FileListAdd, FolderFilesComeInNaturalNameOrder)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    // The "disc 1" folder is entered at its place in name order, between "10.wav" and "intro.wav",
    // so its b.wav appears there. Digit runs compare by value, so 9 comes before 10.
    for (const char* name : {"track 10.wav", "Track 2.wav", "track 1.wav", "track 02b.wav", "intro.wav",
                             "10.wav", "9.wav", "disc 1/b.wav"})
        t.MakeFile(QString("album/") + name);
    w.fileList().DropFiles({t.root() + "/album"});
    // "Track 2" comes before "track 02b": the names fold case and 2 equals 02, so the longer rest
    // decides before any leading zero does.
    EXPECT_EQ(FileNames(w.model()), QStringList({"9.wav", "10.wav", "b.wav", "intro.wav", "track 1.wav",
                                                 "Track 2.wav", "track 02b.wav", "track 10.wav"}));
}

// Digit runs compare by value, even past the 64-bit range, as the 20- against 21-digit case shows.
// Letters fold case, and a prefix sorts first. Leading zeros only break an otherwise equal tie:
// "a007" comes before "a7", but in "a07b" against "a7c", b < c decides first. "ABC" comes before
// "abc" only as the last tie-break. Each case is also checked reversed.
TEST(FileListOrder, CompareNaturalTable)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"2.wav", "10.wav", -1},   {"track9", "track10", -1},
        {"Track2", "track10", -1}, {"a007", "a7", -1},
        {"a7", "a007", 1},         {"a07b", "a7c", -1},
        {"abc", "ABC", 1},         {"abc", "abc", 0},
        {"a", "a1", -1},           {"x99999999999999999999", "x100000000000000000000", -1},
        {"b", "a10", 1},
    };
    const auto sign = [](int r) { return (r > 0) - (r < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(CompareNatural(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(CompareNatural(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(FileListAdd, AddingDisablesTheCommandsThatChangeTheList)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    w.fileList().AddFile(t.MakeFile("in/first.wav"));
    // Selecting a row enables Delete, so an off state seen during the add must come from the add
    // itself.
    Select(w, {0});
    std::vector<bool> during;
    // The hook fires while the second file is being described, which captures the actions in the
    // middle of the add.
    t.engine.information->onOpen = [&] {
        during = {w.ActionAddFile->isEnabled(), w.ActionDelete->isEnabled(), w.ActionDeleteAll->isEnabled(),
                  w.ActionStartConvertion->isEnabled(), w.ActionMoveUp->isEnabled()};
    };
    w.fileList().AddFiles({t.MakeFile("in/second.wav")});
    EXPECT_EQ(during, std::vector<bool>(5, false));
    EXPECT_TRUE(w.ActionDeleteAll->isEnabled());
    EXPECT_TRUE(w.ActionAddFile->isEnabled());
}

TEST(FileListFile, SavedListIsReadBackAtTheNextStart)
{
    TTestWindow t;
    {
        TMainForm& w = t.CreateShown();
        // The list file keeps the order in which files were added, b before a, not a sorted order.
        w.fileList().AddFiles({t.MakeFile("in/b.wav"), t.MakeFile("in/a.wav"), t.MakeFile("in/gone.wav")});
        EXPECT_EQ(ReadBytes(t.listFile()),
                  (t.root() + "/in/b.wav\r\n" + t.root() + "/in/a.wav\r\n" + t.root() + "/in/gone.wav\r\n")
                      .toUtf8());
        t.Destroy();
    }
    // gone.wav is removed while no window exists, so the next start meets a listed path that has
    // disappeared.
    QFile::remove(t.root() + "/in/gone.wav");
    TMainForm& again = t.Create();
    // Create does not show the window, and the list is read only once it is shown, so the model
    // stays empty until events run.
    EXPECT_EQ(again.model().rowCount(), 0); // read only once the window shows
    ProcessEvents();
    EXPECT_TRUE(again.isVisible());
    // The vanished file is dropped from the list, and the others keep their saved order.
    EXPECT_EQ(FileNames(again.model()), QStringList({"b.wav", "a.wav"}));
    EXPECT_EQ(again.StatusPane0(), "2 files to write to " + t.musicFolder());
}

// A listed file that can no longer be described is reported at the start after, and then leaves
// the list file, so the next start does not report it again.
TEST(FileListFile, UndescribableLineIsReportedAtOneStartOnly)
{
    TTestWindow t;
    const QString good = t.MakeFile("in/good.wav");
    const QString bad = t.MakeFile("in/bad.wav");
    t.MakeFile("program/sabrelune.lst", (good + "\r\n" + bad + "\r\n").toUtf8());
    t.Create();
    // Setting the failure after Create still takes effect, because reading waits for the window to
    // show.
    t.engine.information->fail << bad;
    ProcessEvents(); // the list file is read once the window shows
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_TRUE(t.messages.shown()[0].text.contains(bad));
    // The undescribable line is written out of the list file at once, keeping only the good path.
    EXPECT_EQ(ReadBytes(t.listFile()), (good + "\r\n").toUtf8());
    t.Destroy();
    t.messages.Clear();
    TMainForm& again = t.Create();
    // bad is marked failing again before the second start; with its line already gone from the
    // file, no box appears.
    t.engine.information->fail << bad;
    ProcessEvents();
    EXPECT_TRUE(t.messages.shown().empty());
    EXPECT_EQ(FileNames(again.model()), QStringList({"good.wav"}));
}

TEST(FileListFile, MissingListFileLeavesTheListEmpty)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    EXPECT_EQ(w.model().rowCount(), 0);
    // An empty list at the start writes no file, and showing the window creates none.
    EXPECT_FALSE(QFileInfo::exists(t.listFile()));
    EXPECT_TRUE(t.messages.shown().empty());
}

// A folder where the list file should be: told once, as a folder in the file's place, since no
// earlier list is kept there.
TEST(FileListFile, FailureToWriteIsReportedOnce)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    // mkpath puts a folder at the list file's path, so every save that follows fails.
    QDir().mkpath(t.listFile()); // a folder where the file should be
    w.fileList().AddFiles({t.MakeFile("in/a.wav")});
    // The second add fails to save as well, yet no second message appears; the rows are still
    // added.
    w.fileList().AddFiles({t.MakeFile("in/b.wav")});
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text.toStdString(),
              ("The file list cannot be written to \"" + t.listFile() +
               "\": a folder of that name stands in its place.\r\n\r\nThe list is not kept until that "
               "folder is moved away; the list is written again at its next change.")
                  .toStdString());
    EXPECT_EQ(w.model().rowCount(), 2);
}

// A folder where the list file should be at the start: told as a folder, which stays as it is.
TEST(FileListFile, FolderInPlaceOfTheFileAtTheStartIsTold)
{
    TTestWindow t;
    // The folder exists before the window is created, so the read at the start meets it.
    QDir().mkpath(t.listFile());
    TMainForm& w = t.CreateShown();
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text.toStdString(),
              ("The file list cannot be read from \"" + t.listFile() +
               "\": a folder of that name stands in its place.\r\n\r\nThe folder is left as it is; "
               "changes to the list will not be kept.")
                  .toStdString());
    w.fileList().AddFiles({t.MakeFile("in/a.wav")});
    // Saving after the add neither reports again nor replaces the folder.
    EXPECT_EQ(t.messages.shown().size(), 1u);
    EXPECT_TRUE(QFileInfo(t.listFile()).isDir());
}

class FileListEditing : public ::testing::Test
{
  protected:
    // Each test starts with 1.wav to 6.wav in rows 0 to 5 and a list file that holds them.
    void SetUp() override
    {
        w_ = &t_.CreateShown();
        QStringList paths;
        for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav"})
            paths << t_.MakeFile(QString("in/") + name);
        w_->fileList().AddFiles(paths);
    }
    // Reads the list file back as bare names, so that file and model can be compared with one
    // check.
    QStringList ListedNames()
    {
        QStringList names;
        for (const QString& line : ParseListFile(ReadBytes(t_.listFile())))
            names << QFileInfo(line).fileName();
        return names;
    }
    TTestWindow t_;
    TMainForm* w_ = nullptr;
};

TEST_F(FileListEditing, DeleteSelectsTheRowThatTookThePlace)
{
    // Rows 1 and 3 are 2.wav and 4.wav. Afterwards row 1, the first deleted place, holds 3.wav and
    // is selected.
    Select(*w_, {1, 3});
    w_->ActionDelete->trigger();
    EXPECT_EQ(FileNames(w_->model()), QStringList({"1.wav", "3.wav", "5.wav", "6.wav"}));
    EXPECT_EQ(Selected(*w_), std::vector<int>{1});
    EXPECT_EQ(ListedNames(), FileNames(w_->model()));

    // Rows 2 and 3 are the last two, 5.wav and 6.wav. No row takes their place, so the new last
    // row, 1, is selected.
    Select(*w_, {2, 3});
    w_->ActionDelete->trigger();
    EXPECT_EQ(FileNames(w_->model()), QStringList({"1.wav", "3.wav"}));
    EXPECT_EQ(Selected(*w_), std::vector<int>{1});
    EXPECT_EQ(w_->StatusPane0(), "2 files to write to " + t_.musicFolder());
}

TEST_F(FileListEditing, DeleteAllEmptiesTheListAndItsFile)
{
    w_->ActionDeleteAll->trigger();
    EXPECT_EQ(w_->model().rowCount(), 0);
    EXPECT_EQ(ReadBytes(t_.listFile()), QByteArray());
    EXPECT_EQ(w_->StatusPane0(), "No files to write to " + t_.musicFolder());
}

TEST_F(FileListEditing, MoveTakesTheFirstSelectedRowOnly)
{
    Select(*w_, {0});
    // The first row cannot move up and the last cannot move down, so neither trigger changes the
    // order.
    w_->ActionMoveUp->trigger();
    Select(*w_, {5});
    w_->ActionMoveDown->trigger();
    EXPECT_EQ(FileNames(w_->model()), QStringList({"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav"}));

    // Only row 1 moves, to row 0. Row 3 is not moved but stays selected, which gives the selection
    // {0, 3}.
    Select(*w_, {1, 3});
    w_->ActionMoveUp->trigger();
    EXPECT_EQ(FileNames(w_->model()), QStringList({"2.wav", "1.wav", "3.wav", "4.wav", "5.wav", "6.wav"}));
    EXPECT_EQ(Selected(*w_), (std::vector<int>{0, 3}));

    Select(*w_, {2});
    w_->ActionMoveDown->trigger();
    EXPECT_EQ(FileNames(w_->model()), QStringList({"2.wav", "1.wav", "4.wav", "3.wav", "5.wav", "6.wav"}));
    // The folder column moves with its row, so the whole row is moved, not just its name.
    EXPECT_EQ(w_->model().index(3, 1).data().toString(), t_.root() + "/in/");
    EXPECT_EQ(ListedNames(), FileNames(w_->model()));
}

TEST_F(FileListEditing, DraggedRowGoesToTheDropTarget)
{
    // 1.wav is taken out first, giving [2,3,4,5,6]. It is then placed before the target's file,
    // 4.wav, which leaves it at index 2.
    w_->fileList().DropRow(0, 3); // dropped on the fourth row
    EXPECT_EQ(FileNames(w_->model()), QStringList({"2.wav", "3.wav", "1.wav", "4.wav", "5.wav", "6.wav"}));
    // Moving up lands exactly at the target: 5.wav goes from row 4 to row 1.
    w_->fileList().DropRow(4, 1);
    EXPECT_EQ(FileNames(w_->model()), QStringList({"2.wav", "5.wav", "3.wav", "1.wav", "4.wav", "6.wav"}));
    // A target past the last row appends the dragged row.
    w_->fileList().DropRow(0, 6); // below the last row
    EXPECT_EQ(FileNames(w_->model()), QStringList({"5.wav", "3.wav", "1.wav", "4.wav", "6.wav", "2.wav"}));
    EXPECT_EQ(ListedNames(), FileNames(w_->model()));
}

TEST_F(FileListEditing, ColumnClicksAlternateAndSortingKeepsTheListFile)
{
    const QByteArray before = ReadBytes(t_.listFile());
    EXPECT_EQ(w_->fileList().SortColumn(), 0);
    // Clicking the column already sorted ascending sorts it descending, and SortColumn then
    // reports -1.
    w_->fileList().ColumnClick(0);
    EXPECT_EQ(w_->fileList().SortColumn(), -1);
    EXPECT_EQ(FileNames(w_->model()), QStringList({"6.wav", "5.wav", "4.wav", "3.wav", "2.wav", "1.wav"}));
    w_->fileList().ColumnClick(0);
    EXPECT_EQ(w_->fileList().SortColumn(), 0);
    EXPECT_EQ(FileNames(w_->model()).front(), "1.wav");
    // Sorting reorders only the view; the saved list file keeps its bytes.
    EXPECT_EQ(ReadBytes(t_.listFile()), before);
}

TEST(FileListSort, EmptyTagsComeLastAscendingAndFirstDescending)
{
    TFileListModel model;
    model.Append(Item("a", ""));
    model.Append(Item("b", "Beta"));
    model.Append(Item("c", "alpha"));
    // The artist sort folds case, so "alpha" comes before "Beta", and an empty artist comes last.
    // Descending reverses the whole order, putting the empty one first.
    model.Sort(5, false);
    EXPECT_EQ(FileNames(model), QStringList({"c", "b", "a"}));
    model.Sort(5, true);
    EXPECT_EQ(FileNames(model), QStringList({"a", "b", "c"}));
}

TEST_F(FileListEditing, PlaySourceOpensTheFirstSelectedRow)
{
    // The selection order does not matter: the first selected row by position, row 2, is opened,
    // which is 3.wav.
    Select(*w_, {4, 2});
    w_->ActionPlaySource->trigger();
    ASSERT_EQ(t_.shell.opened.size(), 1u);
    EXPECT_EQ(t_.shell.opened[0], QUrl::fromLocalFile(t_.root() + "/in/3.wav"));
}

TEST_F(FileListEditing, RightClickPicksTheMenuOfTheSelection)
{
    QMenu* shown = nullptr;
    // Replacing popupMenu records which menu would pop up without running it.
    w_->popupMenu = [&](QMenu* menu, const QPoint&) { shown = menu; };
    w_->resize(900, 500);
    QWidget* viewport = w_->listView().viewport();
    const QRect firstRow = w_->listView().visualRect(w_->model().index(0, 0));
    // Right-clicking the first row selects it, which chooses the menu for a selection.
    QTest::mouseClick(viewport, Qt::RightButton, {}, firstRow.center());
    EXPECT_EQ(shown, w_->PMListViewHaveFile());

    w_->listView().clearSelection();
    // With nothing selected, the mouse-down picks the menu for no file.
    w_->ListViewFilesMouseDown(QPoint(1, 1));
    EXPECT_EQ(shown, w_->PMListViewNoFile());
}

TEST(FileListStatus, PanesFollowTheCountAndTheDestination)
{
    struct Case
    {
        int rows;
        bool sameDir;
        QString destination; // "<music>" stands for the music folder
        QString pane0;
    };
    // With UseSameDir set, only the count shows, whatever the destination. A chosen folder that
    // does not exist switches the text to beside the sources. A blank destination shows only the
    // count.
    const Case cases[] = {
        {0, false, "<music>", "No files to write to <music>"},
        {1, false, "<music>", "One file to write to <music>"},
        {3, false, "<music>", "3 files to write to <music>"},
        {0, true, "<music>", "No files"},
        {1, true, "<music>", "One file"},
        {3, true, "<music>", "3 files"},
        // A chosen folder that does not exist: the outputs go beside their sources, as the bar says.
        {2, false, "<music>/gone", "2 files to write beside their sources (<music>/gone does not exist)"},
        {1, false, "<music>/gone", "One file to write beside its source (<music>/gone does not exist)"},
        {0, false, "<music>/gone", "No files to write beside their sources (<music>/gone does not exist)"},
        {2, true, "<music>/gone", "2 files"},
        {2, false, "  ", "2 files"},
    };
    for (const Case& c : cases) {
        TTestWindow t;
        TMainForm& w = t.CreateShown();
        w.vars().UseSameDir = c.sameDir;
        w.vars().OutputFileDir = QString(c.destination).replace("<music>", t.musicFolder());
        w.UpdateStatusBar(); // as the Settings command does; the rows added below refresh it by themselves
        QStringList paths;
        for (int i = 0; i < c.rows; ++i)
            paths << t.MakeFile(QString("in/%1.wav").arg(i));
        w.fileList().AddFiles(paths);
        QString expected = c.pane0;
        EXPECT_EQ(w.StatusPane0(), expected.replace("<music>", t.musicFolder()))
            << c.rows << c.sameDir << c.destination.toStdString();
        // The second pane shows the output format, here wma in every case.
        EXPECT_EQ(w.StatusPane1(), "Convert to format: wma");
    }
}

TEST(FileListDrop, DroppedFilesAndFoldersAreAddedAndListed)
{
    TTestWindow t;
    TMainForm& w = t.CreateShown();
    // A path longer than any fixed-size name buffer.
    const QString file = t.MakeFile("in/" + QString(200, u'd') + "/" + QString(120, u'n') + ".wav");
    t.MakeFile("folder/x.mp3");
    t.MakeFile("folder/y.ogg");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(t.root() + "/folder")});
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    // The drop event reaches the window only because the entry was accepted first.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    const QStringList names = FileNames(w.model());
    // Compared as a set, since the order between the dropped file and the folder is not checked
    // here.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>({QFileInfo(file).fileName(), "x.mp3", "y.ogg"}));
    EXPECT_EQ(ReadBytes(t.listFile()), ListFileBytes(w.model().rows()));
}
