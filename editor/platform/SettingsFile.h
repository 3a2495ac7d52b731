#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A settings file (INI) shared by several writers of the process: the file
// thread, the main window and the language module. Every read and every
// read-modify-save runs under one lock per file, so concurrent updates of
// different keys never lose one another. Saves are atomic (temporary file in
// the same folder, then rename) and keep every other section, key and
// comment in file order; a new key goes to the end of its section, a new
// section to the end of the file. Section and key names match without
// regard to case. The file is UTF-8.
class SettingsFile
{
  public:
    struct Key
    {
        QString section;
        QString key;
        QString defaultValue;
    };
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };

    explicit SettingsFile(const QString& path);

    const QString& Path() const { return path_; }

    // Reads the keys in one locked pass; a missing key, section or file gives
    // its default. A file that exists but cannot be read or parsed gives the
    // defaults, false, and the reason in error.
    bool Read(const QList<Key>& keys, QStringList& values, QString* error = nullptr) const;

    // Sets the entries in one locked read-modify-save. A file that exists
    // but cannot be read is left untouched (its other keys would be lost)
    // and the update fails; so does a save that cannot be completed.
    bool Write(const QList<Entry>& entries, QString* error = nullptr) const;

    QString Value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool SetValue(const QString& section, const QString& key, const QString& value,
                  QString* error = nullptr) const;

  private:
    QString path_;
};
