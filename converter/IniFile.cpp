/*
 * Wraps a SimpleIni store behind a private Impl so that callers see only Qt strings: every
 * section, key and value crosses as UTF-8. Load resets the store before it reads, so a failed load
 * leaves the store empty. Save turns the store into text in memory and hands the bytes to
 * SaveFileAtomically. Integers and booleans are stored as decimal text and parsed strictly on the
 * way back.
 */
#include "IniFile.h"

#include "UtilFuncs.h"

#include <QFile>

#include <SimpleIni.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace sabrelune {

struct TIniFile::Impl
{
    CSimpleIniA ini{true, true, false}; // UTF-8, duplicate keys kept, no multi-line values
};

namespace {
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// A decimal 32-bit integer, locale-free and strict: white space around it is
// ignored, then an optional sign and digits, nothing else.
std::optional<int> ParseInteger(std::string_view text)
{
    // White space here means the space and the codes 9 through 13: tab, LF, VT, FF and CR.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    // from_chars takes a '-' but not a '+', so a '+' is dropped by hand; "+-5" would then parse as
    // -5, so it is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end refuses trailing text, as in "12abc" or "3.5"; a value outside the int range
    // reports an error. Both give nullopt, while "  -7 " gives -7.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}
} // namespace

TIniFile::TIniFile() : d_(std::make_unique<Impl>())
{
    // Keys are written as "key=value", with no spaces around the '='.
    d_->ini.SetSpaces(false);
}

TIniFile::~TIniFile() = default;

bool TIniFile::Load(const QString& path, QString* error)
{
    d_->ini.Reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    return d_->ini.LoadData(data.constData(), static_cast<size_t>(data.size())) >= 0;
}

bool TIniFile::Save(const QString& path, QString* error) const
{
    std::string text;
    // The false argument writes the text without a UTF-8 signature.
    if (d_->ini.Save(text, false) < 0) {
        if (error)
            *error = QStringLiteral("cannot serialise the settings");
        return false;
    }
    return SaveFileAtomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), error);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const char* value = d_->ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    // The nullptr default tells a missing key from an empty value; an empty value returns "", not
    // def.
    return value ? QString::fromUtf8(value) : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const char* value = d_->ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    if (!value)
        return def;
    return ParseInteger(value).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Texts such as "true" or "yes" are not integers, so they give def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Multiple keys are kept on load, and the final true replaces the existing value instead of
    // adding one more.
    d_->ini.SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(value).c_str(), nullptr, true);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::vector<std::pair<QString, QString>> TIniFile::SectionEntries(const QString& section) const
{
    std::vector<std::pair<QString, QString>> entries;
    const CSimpleIniA::TKeyVal* keys = d_->ini.GetSection(Utf8(section).c_str());
    if (!keys)
        return entries;
    // TKeyVal is ordered by key name; copying it and stable-sorting by nOrder restores the order
    // of the file. A null value becomes "".
    std::vector<std::pair<CSimpleIniA::Entry, const char*>> ordered(keys->begin(), keys->end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first.nOrder < b.first.nOrder; });
    for (const auto& [entry, value] : ordered)
        entries.emplace_back(QString::fromUtf8(entry.pItem), QString::fromUtf8(value ? value : ""));
    return entries;
}

} // namespace sabrelune
