#pragma once
// The converter's named texts: every key with its built-in English default
// and its current value, and the language files in "langres" that replace
// them all at once.

#include <QString>

#include <cstdint>
#include <span>

namespace sabrelune {

class IMessageBoxes;

struct TLangEntry
{
    const char* key;
    const char* english;
};

// Every key of section "LANGRES" in the order the language files list them;
// the key-name check covers exactly these.
std::span<const TLangEntry> LanguageTable();
// The texts added after that table (the list's tag-column headers, the status
// text for a missing destination). They live in a section of their own,
// "ADDED", outside the key-name check, so language files written before these
// texts existed still load; such a file leaves them in English.
std::span<const TLangEntry> AddedTextTable();

// The current text of `key` (of either table); an unknown key gives an empty
// text.
QString LangText(const char* key);
void SetLangText(const char* key, const QString& text);
// Puts every text back to its English default.
void ResetLanguageTexts();

// The key-name check of a language file: the CRC of the upper-cased, trimmed,
// non-empty key names of section "LANGRES" in file order; 0 for a missing file.
uint32_t LanguageKeysCrc(const QString& path);
// The check value a language file must have: that of the program's key list.
uint32_t LanguageCheckConstant();

// Trims blanks and control characters at both ends, folds runs of blanks into
// one and turns every "#13" into CR LF.
QString NormalizeLangText(const QString& raw);

enum class LanguageLoad {
    Missing, // no such file: nothing changed
    Refused, // unreadable file or wrong key names: the reason shown, nothing changed
    Loaded,
};
// Whether a missing file is passed over in silence (the file named in the
// settings) or refused with its reason (a file the user chose).
enum class MissingLanguageFile {
    Ignore,
    Report,
};
LanguageLoad LoadLanguage(const QString& path, IMessageBoxes& messages,
                          MissingLanguageFile missing = MissingLanguageFile::Ignore);

// The "langres" folder beside the program.
QString LangresFolder(const QString& programFolder);
// The file in `langresFolder` whose name equals `fileName` letter case aside;
// `langresFolder` + `fileName` when there is none.
QString FindLanguageFile(const QString& langresFolder, const QString& fileName);

} // namespace sabrelune
