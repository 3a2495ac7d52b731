#pragma once
// Small shared helpers: safe text substitution, shell folders, paths,
// durations and the nestable busy cursor.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <variant>

namespace sabrelune {

// One value for FormatText: a number or a text.
using FormatArg = std::variant<int64_t, QString>;

// Substitutes "%d" and "%s" in order with the given values and turns "%%"
// into "%". Every other "%" sequence, and any placeholder left over when the
// values run out, is kept literally: texts may come from language files and
// are never treated as a printf format.
QString FormatText(const QString& pattern, std::initializer_list<FormatArg> args);

// A message followed, after an empty line, by why it happened; the message
// alone when the reason is empty.
QString WithReason(const QString& message, const QString& reason);
// The reason naming the file it concerns: "path": reason ("path" alone
// when the reason is empty).
QString FileReason(const QString& path, const QString& reason);

// A write past the user's file-size limit then fails with "File too large"
// and is reported as a full disk is, instead of the system ending the
// process (SIGXFSZ) and losing what was not saved yet. Called at start.
void IgnoreFileSizeLimitSignal();

// Writes `bytes` to `path` through a temporary file in the same folder and a
// rename. False, with the system's reason ("No space left on device", "File
// too large"), when not every byte could be written; the file at `path` then
// stays as it was, never cut short.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// "AppData" is the user's configuration folder, "My Music" the music folder;
// any other name, or a location the system does not know, gives the home folder.
QString GetShellFolder(const QString& valueName);

// The path with a trailing folder separator ("/"); an empty path gives "/".
QString EnsureTrailingBackslash(const QString& path);

struct TDurationParts
{
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
};
TDurationParts SplitMilliseconds(int32_t milliseconds);
// hh:mm:ss with at least two digits per part (100 hours give 100:00:00).
QString FormatDuration(int32_t milliseconds);

// Nestable busy cursor: the first BeginWait shows the wait cursor, the
// matching last EndWait restores the normal one; an extra EndWait does nothing.
void BeginWait();
void EndWait();
int BusyCount();

// Pairs BeginWait with EndWait on every path out of a scope.
class TWaitGuard
{
  public:
    TWaitGuard() { BeginWait(); }
    ~TWaitGuard() { EndWait(); }
    TWaitGuard(const TWaitGuard&) = delete;
    TWaitGuard& operator=(const TWaitGuard&) = delete;
};

} // namespace sabrelune
