#pragma once
// The file list of the main window: the list view with its drops and drags,
// and the commands that add, describe, delete, move, sort and play rows and
// keep the list file up to date.

#include "FileListModel.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <set>

namespace sabrelune {

struct TGlobalVars;
class IAudioInformation2;
class IChoosers;
class IMessageBoxes;
class IShellOpener;

// The list view: whole rows, several selectable, read-only. Drops of files
// and folders from outside and drags of a row within the list are reported
// as signals; the list's own rows are never moved by Qt itself.
class TFileListView final : public QTreeView
{
    Q_OBJECT

  public:
    explicit TFileListView(QWidget* parent = nullptr);
    // Column widths of the nine columns.
    void ApplyColumnWidths();
    // Widens each column whose header text would be cut (after a language change).
    void FitColumnsToHeaders();

  signals:
    void filesDropped(const QStringList& paths);
    // A row dragged within the list was dropped: `row` (the focused row) is to
    // stand before the row that is now at `before`.
    void rowDropped(int row, int before);
    void rightClicked(const QPoint& globalPos);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int dropTarget_ = -1; // the row last under the pointer during a drag
};

// The local paths of dropped URLs, whole.
QStringList DroppedPaths(const QMimeData* mime);

// The status bar's two texts; the first names the folder the run will
// really write to.
QString StatusCountText(int count);
QString StatusPane0Text(int count, const TGlobalVars& vars);
QString StatusPane1Text(int outputFormat);

class TFileList final : public QObject
{
    Q_OBJECT

  public:
    TFileList(TFileListModel& model, TFileListView& view, IAudioInformation2& information,
              IMessageBoxes& messages, IShellOpener& shell, TGlobalVars& vars, QString listFilePath,
              QObject* parent = nullptr);

    void SetInputFileTypes(const QStringList& types) { inputFileTypes_ = types; }
    const QString& ListFilePath() const { return listFilePath_; }

    // Hooks to the window: the progress pane (0..100), the status bar and the
    // enabled state of the commands.
    std::function<void(int)> setProgress;
    std::function<void()> updateStatusBar;
    std::function<void()> stateChanged;

    // Adds one file when it exists, is of an accepted type and is not listed
    // yet; a file the engine cannot describe is reported. True when a row was added.
    bool AddFile(const QString& path);
    // Every file of a folder and of the folders below, depth first, each folder
    // in natural name order (2 before 10). A folder
    // already visited (through a symbolic link) is not entered again.
    void AddFolder(const QString& folder);
    // Adds the paths with progress, then writes the list file.
    void AddFiles(const QStringList& paths);
    // Dropped names: folders are added whole, then the list file is written.
    void DropFiles(const QStringList& names);
    // The Add Files command: the chooser, then AddFiles and LastOpenDir.
    void ActionAddFileExecute(IChoosers& choosers, const QString& filter);
    // Reads the list file, adding every line that still names an accepted file.
    // A list file that exists and cannot be read is reported with the reason.
    void LoadFileList();
    // Rewrites the list file. A failure is reported once until a later write
    // succeeds; each later change tries again. The file is written only once it
    // has been read (or found missing), so a list that was never read does not
    // replace it.
    bool SaveFileList();

    bool IsAdding() const { return adding_ > 0; }
    // Skips the files still to be added (the window is closing).
    void CancelAdding() { cancelAdd_ = adding_ > 0; }

    void ActionDeleteExecute();
    void ActionDeleteAllExecute();
    void SetAllSelected(bool select);
    void SelectRowAfterDelete(int index);
    void MoveSelectedRow(bool up, bool focus);
    void DropRow(int row, int before);
    void ColumnClick(int column);
    int SortColumn() const { return sortColumn_; }
    // Opens the first selected row's file with the desktop.
    void ActionPlaySourceExecute();

    // Row operations of the conversion run, by the row's full path.
    bool RemoveConvertedRow(const QString& path);
    bool MoveFailedRowToEnd(const QString& path);

    std::vector<int> SelectedRows() const;
    bool HasSelection() const;
    TFileListModel& model() { return model_; }

  private:
    class TAddingScope;
    void AddFolderOnce(const QString& folder, std::set<QString>& visited);
    void Changed();
    void SetProgress(int value);
    void ListChanged();

    TFileListModel& model_;
    TFileListView& view_;
    IAudioInformation2& information_;
    IMessageBoxes& messages_;
    IShellOpener& shell_;
    TGlobalVars& vars_;
    QString listFilePath_;
    QStringList inputFileTypes_;
    int sortColumn_ = 0;
    int adding_ = 0;
    bool cancelAdd_ = false;
    bool saveErrorShown_ = false;
    bool listRead_ = false; // the list file was read, or there was none
    int reported_ = 0;      // files the engine could not describe, each reported once
};

} // namespace sabrelune
