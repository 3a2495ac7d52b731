#pragma once
// INI files with the semantics the converter's files need: sections and keys
// found without regard to case (the first occurrence wins), values trimmed and
// taken as they stand, new keys appended to their section, new sections to
// the end of the file, and every other line kept in place on a save.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace sabrelune {

class TIniFile
{
  public:
    TIniFile();
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // Reads a UTF-8 file (a leading BOM is skipped). A missing or unreadable
    // file gives an empty store and false, with the system's reason in `error`.
    bool Load(const QString& path, QString* error = nullptr);
    // Writes the whole store to `path` through a temporary file and a rename.
    bool Save(const QString& path, QString* error = nullptr) const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a decimal 32-bit number gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer; non-zero is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" / "0"

    // The entries of a section in file order, duplicates included.
    std::vector<std::pair<QString, QString>> SectionEntries(const QString& section) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace sabrelune
