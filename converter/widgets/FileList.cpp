/*
 * Runs the main window's file list: a tree view that turns outside file drops and inside row drags
 * into signals, and a controller that adds, removes, reorders, sorts and opens the model's rows
 * and keeps a list file in step. Adds go from AddFiles, DropFiles or AddFolder into AddFile, which
 * asks the audio information engine for each file's details and appends a row. A counting scope
 * marks the time spent adding and lets a cancel stop it. Model and selection changes reach the
 * window through stateChanged; list-changing commands refresh the status bar and rewrite the list
 * file, which is written only once it has been loaded.
 */
#include "FileList.h"

#include "MessageBoxes.h"
#include "OutputFormat.h"
#include "ShellServices.h"
#include "UtilFuncs.h"
#include "engine/IAudioEngine.h"
#include "globals.h"
#include "res.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace sabrelune {

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
}

void TFileListView::ApplyColumnWidths()
{
    // Pixel widths of the nine columns, in column order.
    static const int kWidths[] = {180, 180, 75, 100, 300, 100, 100, 100, 100};
    for (int i = 0; i < int(std::size(kWidths)); ++i)
        setColumnWidth(i, kWidths[i]);
}

void TFileListView::FitColumnsToHeaders()
{
    // A column only ever widens: the larger of its width and the header's size hint wins.
    for (int i = 0; i < header()->count(); ++i)
        setColumnWidth(i, std::max(columnWidth(i), header()->sectionSizeHint(i)));
}

QStringList DroppedPaths(const QMimeData* mime)
{
    QStringList paths;
    // A null mime gives an empty list, and URLs that are not local files are left out.
    if (!mime)
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event)
{
    // A new drag starts with no target row. Only drags from this view, or from outside the program
    // (no source widget) carrying URLs, are taken.
    dropTarget_ = -1;
    if (event->source() == this || (event->source() == nullptr && event->mimeData()->hasUrls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this) {
        const QModelIndex under = indexAt(event->position().toPoint());
        // The last row under the pointer is kept, so a drop on empty space below the rows still
        // knows the row it passed.
        if (under.isValid())
            dropTarget_ = under.row();
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TFileListView::dropEvent(QDropEvent* event)
{
    if (event->source() == this) {
        const QModelIndex under = indexAt(event->position().toPoint());
        if (under.isValid())
            dropTarget_ = under.row();
        // Only the focused row moves, even when several rows are selected.
        const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
        // Qt must not remove the dragged rows itself: the move is ours.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Over a row, the focused row goes before it; past the rows, it goes after the last row
        // seen, hence +1: dragging row 0 to empty space below row 4 emits rowDropped(0, 5).
        // Without focus or target nothing is emitted.
        if (dropTarget_ >= 0 && focused >= 0)
            emit rowDropped(focused, dropTarget_ + (under.isValid() ? 0 : 1));
        dropTarget_ = -1;
        return;
    }
    const QStringList paths = DroppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(paths);
}

void TFileListView::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the click's selection is in place when rightClicked goes
    // out.
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightClicked(event->globalPosition().toPoint());
}

QString StatusCountText(int count)
{
    if (count == 0)
        return LangText("Status_NoFiles");
    if (count == 1)
        return LangText("Status_OneFile");
    return FormatText(LangText("Status_Files"), {int64_t(count)});
}

QString StatusPane0Text(int count, const TGlobalVars& vars)
{
    const QString countText = StatusCountText(count);
    // When the output folder is in use the bar names it; when no folder is chosen the count stands
    // alone.
    if (UsesOutputFolder(vars))
        return FormatText(LangText("MSG_WRITE_TO"), {countText, vars.OutputFileDir});
    if (!ChoosesOutputFolder(vars))
        return countText;
    // The chosen folder is missing: the run writes beside the sources, and the bar says so.
    return FormatText(LangText(count == 1 ? "MSG_WRITE_BESIDE_ONE" : "MSG_WRITE_BESIDE"),
                      {countText, vars.OutputFileDir});
}

QString StatusPane1Text(int outputFormat)
{
    return FormatText(LangText("MSG_CONVERT_TO"), {GetFormatName(outputFormat)});
}

// Counts a running add operation; the last one to end clears a cancel.
class TFileList::TAddingScope
{
  public:
    explicit TAddingScope(TFileList& list) : list_(list)
    {
        // Only the outermost scope signals, so nested adds (a folder inside a drop) notify once at
        // the start and once at the end.
        if (list_.adding_++ == 0)
            list_.Changed();
    }
    ~TAddingScope()
    {
        // The cancel is cleared only when the last add ends, so it reaches every nested add first.
        if (--list_.adding_ == 0) {
            list_.cancelAdd_ = false;
            list_.Changed();
        }
    }
    TAddingScope(const TAddingScope&) = delete;
    TAddingScope& operator=(const TAddingScope&) = delete;

  private:
    TFileList& list_;
};

TFileList::TFileList(TFileListModel& model, TFileListView& view, IAudioInformation2& information,
                     IMessageBoxes& messages, IShellOpener& shell, TGlobalVars& vars, QString listFilePath,
                     QObject* parent)
    : QObject(parent), model_(model), view_(view), information_(information), messages_(messages),
      shell_(shell), vars_(vars), listFilePath_(std::move(listFilePath))
{
    // The model is set first: the view's selection model, connected below, exists only once a
    // model is set.
    view_.setModel(&model_);
    view_.ApplyColumnWidths();
    // Row and selection changes all reach the window through Changed, so command states follow
    // each change.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &TFileList::Changed);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TFileList::Changed);
    connect(&model_, &QAbstractItemModel::rowsMoved, this, &TFileList::Changed);
    connect(&model_, &QAbstractItemModel::modelReset, this, &TFileList::Changed);
    connect(view_.selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileList::Changed);
    connect(view_.header(), &QHeaderView::sectionClicked, this, &TFileList::ColumnClick);
    connect(&view_, &TFileListView::filesDropped, this, &TFileList::DropFiles);
    connect(&view_, &TFileListView::rowDropped, this, &TFileList::DropRow);
    connect(&view_, &QAbstractItemView::doubleClicked, this, [this] { ActionPlaySourceExecute(); });
}

void TFileList::Changed()
{
    if (stateChanged)
        stateChanged();
}

void TFileList::SetProgress(int value)
{
    if (setProgress)
        setProgress(value);
}

void TFileList::ListChanged()
{
    if (updateStatusBar)
        updateStatusBar();
    SaveFileList();
}

bool TFileList::AddFile(const QString& path)
{
    // Pending events are handled before each file, keeping the window live and letting
    // CancelAdding take effect mid-add.
    QCoreApplication::processEvents();
    if (cancelAdd_)
        return false;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Non-files and unaccepted types are skipped silently; 'track.flac' is checked as '.flac', a
    // name with no suffix as an empty extension.
    if (!info.isFile() ||
        !IsSupportedExtension(inputFileTypes_, suffix.isEmpty() ? QString() : u'.' + suffix))
        return false;
    try {
        TFileItem item;
        item.FileName = info.fileName();
        item.Folder = EnsureTrailingBackslash(info.path());
        item.Type = suffix.toUpper();
        // A duplicate, matched by name and folder, is skipped before the engine opens it.
        if (model_.Find(item.FileName, item.Folder) >= 0)
            return false;
        information_.SetStreamIndex(-1);
        information_.Open(path);
        item.Length = FormatDuration(information_.LengthMs());
        item.AudioProperties = information_.PropertiesText();
        item.Artist = information_.Artist();
        item.Album = information_.Album();
        item.Genre = information_.Genre();
        item.Year = information_.Year();
        model_.Append(item);
        return true;
    } catch (const std::exception& e) {
        // Each reported failure is counted so LoadFileList can tell whether to rewrite the list
        // file.
        ++reported_;
        messages_.ShowMessageBox(
            WithReason(FormatText(LangText("MSG_FORMAT_ERROR"), {path}), QString::fromUtf8(e.what())),
            LangText("MSG_Error"), mb::Ok | mb::IconInformation);
        return false;
    }
}

void TFileList::AddFolder(const QString& folder)
{
    std::set<QString> visited;
    AddFolderOnce(folder, visited);
}

void TFileList::AddFolderOnce(const QString& folder, std::set<QString>& visited)
{
    TWaitGuard wait;
    TAddingScope scope(*this);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Folders are tracked by canonical path, so a symbolic link back to a visited folder, or a
    // path that cannot be resolved, ends the recursion.
    if (canonical.isEmpty() || !visited.insert(canonical).second)
        return;
    const QString base = EnsureTrailingBackslash(folder);
    // Hidden and system entries are included; the natural sort below sets the order.
    QFileInfoList entries = QDir(base).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // In natural name order (track 2 before track 10), sub-folders where their names fall.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& x, const QFileInfo& y) {
        return CompareNatural(x.fileName(), y.fileName()) < 0;
    });
    for (const QFileInfo& entry : entries) {
        if (cancelAdd_)
            return;
        // Depth first: a sub-folder is added whole at the point where its name falls.
        if (entry.isDir())
            AddFolderOnce(base + entry.fileName(), visited);
        else
            AddFile(base + entry.fileName());
    }
}

void TFileList::AddFiles(const QStringList& paths)
{
    TAddingScope scope(*this);
    // The progress pane returns to 0 however the loop ends.
    const auto done = qScopeGuard([this] { SetProgress(0); });
    const qsizetype n = paths.size();
    for (qsizetype i = 0; i < n; ++i) {
        AddFile(paths[i]);
        // Progress is the share of paths handled: 3 paths give 33, 66, 100. Inside the loop n is
        // at least 1.
        SetProgress(static_cast<int>((i + 1) * 100 / n));
    }
    SaveFileList();
}

void TFileList::DropFiles(const QStringList& names)
{
    // A drop is ignored while an add runs or the view is disabled.
    if (IsAdding() || !view_.isEnabled())
        return;
    TWaitGuard wait;
    TAddingScope scope(*this);
    // The status bar and list file are updated once, after all names, even when adding stops
    // early.
    const auto done = qScopeGuard([this] { ListChanged(); });
    for (const QString& name : names) {
        if (QFileInfo(name).isDir())
            AddFolder(name);
        else
            AddFile(name);
    }
}

void TFileList::ActionAddFileExecute(IChoosers& choosers, const QString& filter)
{
    const QStringList files = choosers.ChooseOpenFiles(vars_.LastOpenDir, filter);
    if (files.isEmpty())
        return;
    TWaitGuard wait;
    AddFiles(files);
    // LastOpenDir follows the first chosen file's folder and is stored in the settings at once.
    vars_.LastOpenDir = EnsureTrailingBackslash(QFileInfo(files.front()).path());
    WriteSetting(vars_.SettingsDir, QStringLiteral("System"), QStringLiteral("LastOpenDir"),
                 vars_.LastOpenDir);
}

void TFileList::LoadFileList()
{
    TAddingScope scope(*this);
    const auto done = qScopeGuard([this] {
        if (updateStatusBar)
            updateStatusBar();
        SetProgress(0);
    });
    QFile file(listFilePath_);
    if (!file.exists()) {
        // A missing list file counts as read, so the first save may create it.
        listRead_ = true;
        return;
    }
    // An unreadable file leaves listRead_ false, so a later save never replaces it; a folder in
    // its place gets its own message.
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.ShowMessageBox(
            QFileInfo(listFilePath_).isDir()
                ? FormatText(LangText("MSG_LIST_READ_FOLDER"), {listFilePath_})
                : FormatText(LangText("MSG_LIST_READ_ERROR"), {listFilePath_, file.errorString()}),
            LangText("MSG_Error"), mb::Ok | mb::IconWarning);
        return;
    }
    const QStringList lines = ParseListFile(file.readAll());
    file.close();
    listRead_ = true;
    const int reportedBefore = reported_;
    const qsizetype n = lines.size();
    for (qsizetype i = 0; i < n; ++i) {
        AddFile(lines[i]);
        SetProgress(static_cast<int>((i + 1) * 100 / n));
    }
    // A line just reported leaves the list file, so it is not reported again at every start.
    if (reported_ != reportedBefore)
        SaveFileList();
}

bool TFileList::SaveFileList()
{
    if (!listRead_)
        return false;
    QString error;
    const bool ok = SaveFileAtomically(listFilePath_, ListFileBytes(model_.rows()), &error);
    if (ok) {
        saveErrorShown_ = false; // a later failure is news again
    } else if (!saveErrorShown_) {
        saveErrorShown_ = true;
        // No earlier list is kept where a folder stands in the file's place.
        const QString text = QFileInfo(listFilePath_).isDir()
                                 ? FormatText(LangText("MSG_LIST_WRITE_FOLDER"), {listFilePath_})
                                 : FormatText(LangText("MSG_LIST_WRITE_ERROR"), {listFilePath_, error});
        messages_.ShowMessageBox(text, LangText("MSG_Error"), mb::Ok | mb::IconWarning);
    }
    return ok;
}

std::vector<int> TFileList::SelectedRows() const
{
    std::vector<int> rows;
    if (!view_.selectionModel())
        return rows;
    for (const QModelIndex& index : view_.selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted into list order, which deleting and moving rely on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TFileList::HasSelection() const
{
    return view_.selectionModel() && view_.selectionModel()->hasSelection();
}

void TFileList::ActionDeleteExecute()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Rows go from the highest index down so lower indices stay valid: rows 2 and 5 are removed as
    // 5, then 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        model_.RemoveAt(*it);
    SelectRowAfterDelete(rows.front());
    ListChanged();
}

void TFileList::ActionDeleteAllExecute()
{
    model_.Clear();
    ListChanged();
}

void TFileList::SetAllSelected(bool select)
{
    if (select)
        view_.selectAll();
    else
        view_.clearSelection();
}

void TFileList::SelectRowAfterDelete(int index)
{
    if (model_.isEmpty())
        return;
    // Deleting rows 3 and 4 of five leaves three rows, so index 3 is clamped to row 2.
    const int row = std::min(index, model_.rowCount() - 1);
    const QModelIndex target = model_.index(row, 0);
    view_.scrollTo(target);
    view_.selectionModel()->setCurrentIndex(target, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFileList::MoveSelectedRow(bool up, bool focus)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    const int index = rows.front();
    // Only the first selected row moves; at the edge it stays.
    if ((up && index == 0) || (!up && index == model_.rowCount() - 1))
        return;
    // MoveRow takes the row to stand before, counting the moved row itself: row 3 goes down before
    // index 5, up before index 2. It returns where the row ended up.
    const int to = model_.MoveRow(index, up ? index - 1 : index + 2);
    const QModelIndex moved = model_.index(to, 0);
    // The moved row is added to the selection and made current; other selected rows stay selected.
    view_.selectionModel()->setCurrentIndex(moved, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (focus)
        view_.setFocus();
    view_.scrollTo(moved, QAbstractItemView::EnsureVisible);
    ListChanged();
}

void TFileList::DropRow(int row, int before)
{
    if (row >= 0 && row < model_.rowCount()) {
        const int to = model_.MoveRow(row, before);
        // Unlike a keyboard move, a dropped row becomes the only selected row.
        view_.selectionModel()->setCurrentIndex(model_.index(to, 0), QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Rows);
        SaveFileList();
    }
    if (updateStatusBar)
        updateStatusBar();
}

void TFileList::ColumnClick(int column)
{
    // Clicks toggle: another column sorts with false and is remembered, the same column again
    // sorts with true and is forgotten. sortColumn_ starts at 0, so a first click on column 0
    // sorts with true.
    if (column == sortColumn_) {
        model_.Sort(column, true);
        sortColumn_ = -1;
    } else {
        model_.Sort(column, false);
        sortColumn_ = column;
    }
}

void TFileList::ActionPlaySourceExecute()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    const TFileItem& item = model_.row(rows.front()).item;
    OpenLocalPath(EnsureTrailingBackslash(item.Folder) + item.FileName, shell_);
}

bool TFileList::RemoveConvertedRow(const QString& path)
{
    // Rows match by full path; with no match nothing changes and false is returned.
    const int index = model_.FindPath(path);
    if (index < 0)
        return false;
    model_.RemoveAt(index);
    ListChanged();
    return true;
}

bool TFileList::MoveFailedRowToEnd(const QString& path)
{
    const int index = model_.FindPath(path);
    if (index < 0)
        return false;
    model_.SetImage(index, kImageFailed);
    // Moving before rowCount puts the row after the last one.
    model_.MoveRow(index, model_.rowCount());
    ListChanged();
    return true;
}

} // namespace sabrelune
