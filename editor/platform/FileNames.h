#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QIODevice;
class QUrl;

// File names on this system are bytes; Qt keeps them as UTF-8 text, so a name
// that is not valid UTF-8 (an old Latin-1 name, say) would lose bytes on its
// way into a QString and then name no file. The program keeps every name it
// gets from outside (command line, hand-over, file thread) with these two,
// which map any bytes to a QString and back unchanged: valid UTF-8 is decoded
// as usual, and each byte of an invalid sequence becomes the lone surrogate
// U+DC00 + byte, which no decoded text ever holds.
QString PathFromBytes(const QByteArray& bytes);
QByteArray PathToBytes(const QString& path);
// Whether the name holds such a byte, which Qt's own file classes cannot
// reach.
bool HoldsRawBytes(const QString& path);

// The local file a "file:" URL names (a dropped file), byte for byte: its
// escapes are the name's bytes.
QString PathOfLocalUrl(const QUrl& url);
// The working folder, byte for byte.
QString CurrentDirectory();
// Whether the name is a regular file (or a link to one).
bool IsRegularFile(const QString& path);
// Whether anything is there under the name, a link that leads nowhere too.
bool PathExists(const QString& path);
// The name with links, "." and ".." resolved; empty when the file is not
// there.
QString CanonicalPath(const QString& path);
// The file a name means to the system when the working folder is `folder`,
// named absolutely: a relative name is taken from that folder. A name with a
// "." or ".." part has its folder part resolved as the system resolves it
// (links first, then ".."), since cleaning the text would make "ld/../b.lds"
// name another file when ld is a link; its last part stays as written, so a
// link keeps its own name. A name without such parts, or whose folder is not
// there, is only made absolute.
QString ResolvedFileName(const QString& name, const QString& folder);

// Opens the file for reading by its name's bytes; false with the reason in
// `error` when it cannot be opened.
bool OpenForReading(QFile& file, const QString& path, QString& error);

// Why WriteFileWhole did not write a file.
struct TWriteFailure
{
    // The system's reason.
    QString reason;
    // The folder, when it was the folder that refused: it did not let the
    // temporary copy be made in it (no permission to add a file, a read-only
    // or full disk). Empty when the file's name, the file itself or its
    // writing failed.
    QString folder;
};
// The failure in one line, in no particular language: the name that
// refused, the file or its folder, then ": " and the reason.
QString WriteFailureLine(const QString& path, const TWriteFailure& failure);

// Writes a file whole through `write` (given the open device; false when it
// could not write everything): into a temporary file beside it, renamed over
// the old file only once all is written, so a failure never leaves a cut file
// behind. A link is followed to the file it names, which keeps its mode; a
// file the user may not write is not replaced. The temporary name fits the
// folder's name limit whatever the length of the file's own name. False with
// why in `failure`.
bool WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write,
                    TWriteFailure& failure);

// Removes the temporary copies that saves of this file left beside it when
// they were killed before their end (a save does this itself first): only
// files named ".<the file's name>.kolvane-" and six letters or digits that
// are regular files of this user and that no save is writing.
void RemoveLeftoverCopies(const QString& path);
