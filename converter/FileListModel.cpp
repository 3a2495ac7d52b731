/*
 * Keeps the conversion queue as a vector of rows behind a Qt table model, together with the text
 * compares, path helpers and list-file format used around it. Views read rows through data(),
 * which turns each column into text with ColumnText and shows the row image's icon in column 0.
 * Changes go through Append, RemoveAt, Clear, MoveRow, SetImage and Sort, each wrapped in its
 * begin/end or layout signals so that attached views and persistent indexes stay valid. Header
 * texts are looked up once, in the constructor; both row icons stay empty until SetImages is
 * called.
 */
#include "FileListModel.h"

#include "UtilFuncs.h"
#include "res.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace sabrelune {

QString ColumnText(const TFileItem& item, int column)
{
    switch (column) {
    case 0:
        return item.FileName;
    case 1:
        return item.Folder;
    case 2:
        return item.Type;
    case 3:
        return item.Length;
    case 4:
        return item.AudioProperties;
    case 5:
        return item.Artist;
    case 6:
        return item.Album;
    case 7:
        return item.Genre;
    case 8:
        // The year is always written as a number, so a zero year reads "0" and never counts as an
        // empty text when sorting.
        return QString::number(item.Year);
    default:
        return {};
    }
}

namespace {
char16_t FoldAscii(char16_t c)
{
    // Only a..z are folded; letters outside ASCII keep their own code, so "é" and "É" compare as
    // different.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}
} // namespace

int CompareText(const QString& a, const QString& b)
{
    // The result is the difference of the first unequal folded units, not just -1 or 1: "abc"
    // against "ABD" gives 'C' - 'D' = -1. When one text is a prefix of the other, the length
    // difference decides: "ab" against "abc" gives -1.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(FoldAscii(a[i].unicode())) - int(FoldAscii(b[i].unicode()));
        if (d != 0)
            return d;
    }
    return int(a.size() - b.size());
}

namespace {
bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digit run starting at `at`, without its leading zeros; `at` moves past it.
QStringView DigitRun(const QString& text, qsizetype& at)
{
    // Leading zeros are skipped, but the last digit of the run is always kept, so "000" yields "0"
    // and "007" yields "7".
    while (at < text.size() && text[at] == u'0' && at + 1 < text.size() && IsAsciiDigit(text[at + 1]))
        ++at;
    const qsizetype start = at;
    while (at < text.size() && IsAsciiDigit(text[at]))
        ++at;
    return QStringView(text).mid(start, at - start);
}
} // namespace

int CompareNatural(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            const QStringView x = DigitRun(a, i);
            const QStringView y = DigitRun(b, j);
            // Without leading zeros, a longer run is the larger number; comparing sizes and then
            // digits avoids converting, so runs of any length cannot overflow.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int d = x.compare(y); d != 0)
                return d;
            continue;
        }
        // Folding works on single UTF-16 units. A digit facing a non-digit reaches this point too
        // and compares by its code.
        const char32_t x = QChar::toCaseFolded(a[i].unicode());
        const char32_t y = QChar::toCaseFolded(b[j].unicode());
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Names equal apart from case or leading zeros fall back to the exact text: "a007" against
    // "a7" stops at '0' against '7' and comes out negative.
    return a.compare(b);
}

int CompareRows(const TFileItem& a, const TFileItem& b, int column)
{
    if (column < 0)
        return 0;
    const QString first = ColumnText(a, column);
    const QString second = ColumnText(b, column);
    const int r = CompareText(first, second);
    // A non-empty text against an empty one gives a positive length difference from CompareText;
    // it is turned into -1 so that empty cells sort last. For "" against "Abba", r is -4 and the
    // next test returns 1. Two empty texts give 0.
    if (r > 0 && second.isEmpty())
        return -1;
    if (r < 0 && first.isEmpty())
        return 1;
    return r;
}

int CompareRowsDescending(const TFileItem& a, const TFileItem& b, int column)
{
    return -CompareRows(a, b, column);
}

QString ChangeFileExt(const QString& path, const QString& extension)
{
    // lastIndexOf answers -1 when neither separator occurs, so nameStart is then 0. A dot that
    // lies only in a folder name, as in "a.b/c", comes before nameStart, and ".mp3" is appended to
    // give "a.b/c.mp3".
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= nameStart)
        return path.left(dot) + extension;
    return path + extension;
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    // stat follows symbolic links, so a link and its target compare equal. If either stat fails,
    // the answer is false.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty when the folder does not exist; the cleaned absolute path is used
    // then. Only the folder must exist: "/tmp/../tmp/out.mp3" gives the canonical "/tmp" plus
    // "out.mp3".
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

QByteArray ListFileBytes(const std::vector<TFileRow>& rows)
{
    QByteArray bytes;
    for (const TFileRow& r : rows)
        bytes += r.item.Path().toUtf8() + "\r\n";
    return bytes;
}

QStringList ParseListFile(const QByteArray& bytes)
{
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        // Splitting on LF and then dropping one trailing CR reads both line ends. The empty piece
        // after a final LF is skipped, so no extra entry appears.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    }
    return lines;
}

TFileListModel::TFileListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The static_assert ties the key table to the column count.
    static_assert(kListColumnKeys.size() == kColumnCount);
    for (size_t i = 0; i < kListColumnKeys.size(); ++i)
        headers_[i] = LangText(kListColumnKeys[i]);
}

int TFileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const
{
    // row() uses at() and would throw for a row past the end, so such rows are answered here
    // first.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TFileRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ColumnText(r.item, index.column());
    case Qt::ToolTipRole:
        return index.column() == 0 ? r.item.Path() : QVariant();
    case Qt::DecorationRole:
        if (index.column() == 0)
            return r.image == kImageFailed ? failedIcon_ : normalIcon_;
        return {};
    default:
        return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return headers_[static_cast<size_t>(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TFileListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only horizontal headers set in the edit role are accepted. headerDataChanged makes the view
    // repaint the new text.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= kColumnCount)
        return false;
    headers_[static_cast<size_t>(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const
{
    // An invalid index stands for the empty area below the rows; it must still accept drops so
    // that items can be dropped after the last row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TFileListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

void TFileListModel::Append(const TFileItem& item)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    rows_.push_back({item, kImageNormal});
    endInsertRows();
}

void TFileListModel::RemoveAt(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    beginRemoveRows({}, index, index);
    rows_.erase(rows_.begin() + index);
    endRemoveRows();
}

void TFileListModel::Clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int TFileListModel::MoveRow(int from, int before)
{
    if (from < 0 || from >= rowCount())
        return from;
    before = std::clamp(before, 0, rowCount());
    // Both before == from and before == from + 1 leave the row where it is; beginMoveRows rejects
    // such destinations, so they return here.
    if (before == from || before == from + 1)
        return from;
    // Qt takes the destination in the indexes from before the move. After the erase, the insert
    // point drops by one when moving down: with from 1 and before 4, the row lands at 3.
    beginMoveRows({}, from, from, {}, before);
    TFileRow moving = std::move(rows_[static_cast<size_t>(from)]);
    rows_.erase(rows_.begin() + from);
    const int to = before > from ? before - 1 : before;
    rows_.insert(rows_.begin() + to, std::move(moving));
    endMoveRows();
    return to;
}

void TFileListModel::SetImage(int index, int image)
{
    if (index < 0 || index >= rowCount())
        return;
    rows_[static_cast<size_t>(index)].image = image;
    // Only the icon of column 0 changes, so only that cell and the decoration role are reported.
    emit dataChanged(this->index(index, 0), this->index(index, 0), {Qt::DecorationRole});
}

void TFileListModel::Sort(int column, bool descending)
{
    emit layoutAboutToBeChanged();
    // Persistent indexes such as the selection and the current item are captured before the rows
    // move, then remapped below, so they follow their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TFileItem& x = rows_[static_cast<size_t>(a)].item;
        const TFileItem& y = rows_[static_cast<size_t>(b)].item;
        return (descending ? CompareRowsDescending(x, y, column) : CompareRows(x, y, column)) < 0;
    });
    std::vector<TFileRow> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newIndexOf(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows_[static_cast<size_t>(order[i])]));
        // newIndexOf maps old to new positions. For the rows [B, A, C] sorted up on column 0,
        // order is [1, 0, 2], so A's old 1 maps to 0 and B's old 0 maps to 1.
        newIndexOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    QModelIndexList after;
    for (const QModelIndex& old : before)
        after << index(newIndexOf[static_cast<size_t>(old.row())], old.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TFileListModel::Find(const QString& fileName, const QString& folder) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].item.FileName == fileName && rows_[i].item.Folder == folder)
            return static_cast<int>(i);
    return -1;
}

int TFileListModel::FindPath(const QString& path) const
{
    const QFileInfo info(path);
    // info.path() has no trailing separator, so it is normalised before it is matched against the
    // stored Folder.
    return Find(info.fileName(), EnsureTrailingBackslash(info.path()));
}

void TFileListModel::SetImages(const QIcon& normal, const QIcon& failed)
{
    // No signal is emitted; views pick up the new icons the next time they ask for data.
    normalIcon_ = normal;
    failedIcon_ = failed;
}

} // namespace sabrelune
