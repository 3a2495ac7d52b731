/*
 * Reads and writes INI settings files through SimpleIni, under one mutex per file so that reads
 * and read-modify-writes of the same file in this process do not interleave. Each call loads the
 * whole file fresh. Write loads, applies every entry and saves the whole file through
 * WriteFileWhole, holding the lock across all three steps. Value and SetValue are single-key
 * wrappers around Read and Write. Failures return false and put a text into the optional error
 * pointer.
 */
#include "SettingsFile.h"

#include "FileNames.h"

#include <QFile>
#include <QFileInfo>

#include <SimpleIni.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// One mutex per settings file, by absolute path; entries live as long as the
// process (a program has a handful of settings files).
std::mutex& LockFor(const QString& path)
{
    // registryLock guards only the map; the caller locks the returned mutex after this lock is
    // released.
    static std::mutex registryLock;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    // With working folder "/w", "k.ini" and "/w/k.ini" map to one key and so share one mutex.
    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard guard(registryLock);
    // unique_ptr keeps each mutex at a fixed address while the map grows, so the returned
    // references stay valid.
    std::unique_ptr<std::mutex>& lock = locks[key];
    if (!lock)
        lock = std::make_unique<std::mutex>();
    return *lock;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

void SetError(QString* error, const QString& path, const QFileDevice& file)
{
    SetError(error, path + QStringLiteral(": ") + file.errorString());
}

void Configure(CSimpleIniA& ini)
{
    // Multi-key off makes SetValue replace an existing key rather than add a second one; spaces
    // off writes "key=value".
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetSpaces(false);
}

// Loads the file into ini; a missing file is an empty one.
bool Load(const QString& path, CSimpleIniA& ini, QString* error)
{
    Configure(ini);
    // A missing file loads as empty and succeeds, so the first Write creates the file.
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, path, file);
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetError(error, path, file);
        return false;
    }
    if (ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        SetError(error, QStringLiteral("%1: not a readable settings file").arg(path));
        return false;
    }
    return true;
}

bool Save(const QString& path, const CSimpleIniA& ini, QString* error)
{
    std::string data;
    if (ini.Save(data, false) < 0) {
        SetError(error, QStringLiteral("%1: the settings could not be formatted").arg(path));
        return false;
    }
    TWriteFailure failure;
    const auto size = static_cast<qint64>(data.size());
    // The write counts as done only when every byte of the formatted text was written.
    if (!WriteFileWhole(
            path, [&](QIODevice& file) { return file.write(data.data(), size) == size; }, failure)) {
        SetError(error, WriteFailureLine(path, failure));
        return false;
    }
    return true;
}

} // namespace

SettingsFile::SettingsFile(const QString& path) : path_(path) {}

bool SettingsFile::Read(const QList<Key>& keys, QStringList& values, QString* error) const
{
    CSimpleIniA ini;
    bool loaded;
    {
        std::lock_guard guard(LockFor(path_));
        // The lock covers only the load; the values below are taken from this call's own copy.
        loaded = Load(path_, ini, error);
    }
    values.clear();
    for (const Key& k : keys) {
        const QByteArray section = k.section.toUtf8();
        const QByteArray key = k.key.toUtf8();
        // After a failed load every key gets its default, so values still has one entry per key,
        // e.g. two keys give two defaults and the call returns false.
        const char* value = loaded ? ini.GetValue(section.constData(), key.constData(), nullptr) : nullptr;
        values.append(value ? QString::fromUtf8(value) : k.defaultValue);
    }
    return loaded;
}

bool SettingsFile::Write(const QList<Entry>& entries, QString* error) const
{
    std::lock_guard guard(LockFor(path_));
    CSimpleIniA ini;
    // A file that cannot be read is left untouched rather than replaced by the new entries alone.
    if (!Load(path_, ini, error))
        return false;
    for (const Entry& e : entries) {
        const QByteArray section = e.section.toUtf8();
        const QByteArray key = e.key.toUtf8();
        const QByteArray value = e.value.toUtf8();
        // The first failing entry stops the write before anything is saved.
        if (ini.SetValue(section.constData(), key.constData(), value.constData()) < 0) {
            SetError(error, QStringLiteral("%1: cannot set %2/%3").arg(path_, e.section, e.key));
            return false;
        }
    }
    return Save(path_, ini, error);
}

QString SettingsFile::Value(const QString& section, const QString& key, const QString& defaultValue) const
{
    QStringList values;
    Read({{section, key, defaultValue}}, values);
    // Read always appends one value per key, so index 0 is present; the default here covers an
    // empty list.
    return values.value(0, defaultValue);
}

bool SettingsFile::SetValue(const QString& section, const QString& key, const QString& value,
                            QString* error) const
{
    return Write({{section, key, value}}, error);
}
