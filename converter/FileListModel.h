#pragma once
// The queue of source files: one row per file with its description, the
// list file that keeps the queue between runs of the program, the column
// sort and the path helpers the conversion needs.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace sabrelune {

struct TFileItem
{
    QString FileName; // name with extension, no folder
    QString Folder;   // folder of the file, ending in "/"
    QString Type;     // extension without its dot, upper-cased
    QString Length;   // hh:mm:ss
    QString AudioProperties;
    QString Artist;
    QString Album;
    QString Genre;
    int32_t Year = 0;

    QString Path() const { return Folder + FileName; }
};

// Row images: an ordinary row and one that failed in a conversion run.
constexpr int kImageNormal = 0;
constexpr int kImageFailed = 3;

struct TFileRow
{
    TFileItem item;
    int image = kImageNormal;
};

// The text of column `column` of a row: 0 the file name, then folder, type,
// length, properties, artist, album, genre and the year in decimal; any other
// column reads as empty.
QString ColumnText(const TFileItem& item, int column);

// Compares two texts folding ASCII letters only (a..z as A..Z), code unit by
// code unit: negative, 0 or positive.
int CompareText(const QString& a, const QString& b);
// Natural name order: runs of digits compare by their number (2 before 10,
// 007 as 7), the rest letter by letter with case folded; names equal that
// way compare by their exact text. Negative, 0 or positive.
int CompareNatural(const QString& a, const QString& b);
// The ascending sort order of a column: texts compared by CompareText, empty
// texts after non-empty ones; 0 for a negative column.
int CompareRows(const TFileItem& a, const TFileItem& b, int column);
// The descending order: the negated ascending result, so empty texts come first.
int CompareRowsDescending(const TFileItem& a, const TFileItem& b, int column);

// The name with its extension replaced by `extension` (with its dot): from
// the last "." of the file-name part, or appended when there is none.
QString ChangeFileExt(const QString& path, const QString& extension);

// Whether two paths name one file (same device and inode), whatever texts
// lead to it: symbolic links, "..", doubled separators, a mount that ignores
// letter case. False when either does not exist.
bool SameFile(const QString& a, const QString& b);
// A text that names where `path` lands, for comparing destinations that do
// not exist yet: the canonical path of its folder plus its name.
QString ResolvedPath(const QString& path);

// The list file: one line per path, each ended by CR LF, in UTF-8.
QByteArray ListFileBytes(const std::vector<TFileRow>& rows);
// The non-empty lines of a list file, line ends (LF or CR LF) removed.
QStringList ParseListFile(const QByteArray& bytes);

// The named texts of the list's column headers, in column order.
inline constexpr std::array<const char*, 9> kListColumnKeys = {
    "LV_Files_File",   "LV_Files_Folder", "LV_Files_Type",  "LV_Files_Length", "LV_Files_Audio_Properties",
    "LV_Files_Artist", "LV_Files_Album",  "LV_Files_Genre", "LV_Files_Year"};

class TFileListModel final : public QAbstractTableModel
{
    Q_OBJECT

  public:
    static constexpr int kColumnCount = 9;

    explicit TFileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

    const std::vector<TFileRow>& rows() const { return rows_; }
    const TFileRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
    bool isEmpty() const { return rows_.empty(); }

    void Append(const TFileItem& item);
    void RemoveAt(int index);
    void Clear();
    // Moves row `from` so that it stands before the row that is now at
    // `before` (rowCount() for the end); a move onto itself changes nothing.
    // Returns the row's new index.
    int MoveRow(int from, int before);
    void SetImage(int index, int image);
    // Sorts by `column`, ascending or descending (stable).
    void Sort(int column, bool descending);

    // The first row whose file name and folder equal those of `path` exactly
    // (Linux names keep their letter case); -1 when there is none.
    int Find(const QString& fileName, const QString& folder) const;
    int FindPath(const QString& path) const;

    // Pictures of the two row images.
    void SetImages(const QIcon& normal, const QIcon& failed);

  private:
    std::vector<TFileRow> rows_;
    std::array<QString, kColumnCount> headers_;
    QIcon normalIcon_;
    QIcon failedIcon_;
};

} // namespace sabrelune
