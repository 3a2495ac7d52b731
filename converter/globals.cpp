/*
 * Keeps the program's settings: their defaults, the folder and file they live in, and their
 * transfer to and from an INI file. The transfer goes through kStoredFields, a table that pairs
 * each section and key with a pointer to a TGlobalVars member. LoadSettings and SaveSettings walk
 * that same table and std::visit on each member's type, so a field added to the table is both read
 * and written. Writes first read the existing file through LoadForUpdate, so a file that exists
 * but cannot be read is left alone. Window placement and the input file type list use the same
 * TIniFile calls.
 */
#include "globals.h"

#include "IniFile.h"
#include "UtilFuncs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

namespace sabrelune {

bool ChoosesOutputFolder(const TGlobalVars& vars)
{
    // A folder counts as chosen only when same-directory output is off and the path is not blank.
    // Whether the folder exists is left to UsesOutputFolder.
    return !vars.UseSameDir && !vars.OutputFileDir.trimmed().isEmpty();
}

bool UsesOutputFolder(const TGlobalVars& vars)
{
    // Also requires the path to name an existing directory at the moment of the call.
    return ChoosesOutputFolder(vars) && QFileInfo(vars.OutputFileDir).isDir();
}

void SetDefaults(TGlobalVars& v, const QString& musicFolder)
{
    // Resets only stored settings and leaves SettingsDir as it is. Every index default here lies
    // inside the table size that kStoredFields gives that field, so the range check in
    // LoadSettings falls back on a usable value.
    v.OutputFileDir = musicFolder;
    v.UseSameDir = false;
    v.LastOpenDir.clear();
    v.LanguageFile = QStringLiteral("english.ini");
    v.ShutdownWhenDone = false;
    v.ShutdownFlag = 1;
    v.OutputFormat = 2;
    v.OutputWAVType = 0;
    v.OutputWAVSampleType = 7;
    v.OutputWAVBitesPerSample = 1;
    v.OutputWAVMode = 0;
    v.OutputMP3Type = 0;
    v.OutputMP3Persets = 7;
    v.Mp3AdvChannels = 1;
    v.Mp3AdvQuality = 5;
    v.Mp3AdvBitrate = 9;
    v.Mp3AdvFre = 6;
    v.UseHighpass = false;
    v.Highpass = 30;
    v.WidthOfHightpass = 5;
    v.UseLowpass = false;
    v.Lowpass = 15160;
    v.WidthOfLowpass = 760;
    v.VBRMethod = 0;
    v.MaxVBRBitrate = 13;
    v.WriteVBRHeader = true;
    v.StrictlyBitrate = false;
    v.VBRQuality = 7;
    v.TargedBitrate = 256;
    v.IncludeCRC = false;
    v.Comply = false;
    v.AllowBlock = true;
    v.ShortBlocks = true;
    v.BitReservoir = true;
    v.ATHControl = 0;
    v.Deemphasis = 0;
    v.OutputWMAPersets = 2;
    v.OutputMP2Type = 0;
    v.OutputMP2Persets = 2;
    v.OuputMP2Frequency = 3;
    v.OuputMP2Bitrate = 3;
    v.OutputMP2Mode = 0;
    v.OutputOGGType = 0;
    v.OutputOGGPersets = 2;
    v.OutputOGGRate = 0;
    v.OutputOGGMode = 0;
    v.OuputOGGAverageRate = 3;
    v.OutputOGGSpecifyQuality = 60;
    v.OutputVOXFre = 7;
    v.OutputADPCMFre = 3;
    v.OutputADPCMMode = 0;
    v.OutputGSMFre = 3;
    v.OutputG723Fre = 7;
    v.OutputG723BitesPS = 1;
    v.OutputG726Fre = 7;
    v.OutputG726BitesPS = 3;
    v.OutputaLAWFre = 3;
    v.OutputaLAWMode = 0;
    v.OutputuLAWFre = 3;
    v.OutputuLAWMode = 0;
    v.InputVOXFre = 7;
    v.InputRAWFre = 7;
    v.InputRAWBitesPS = 2;
    v.InputRAWCompressFormat = 0;
    v.InputRAWMode = 0;
    v.InputG723Fre = 7;
    v.InputG723BitesPS = 0;
    v.InputG726Fre = 7;
    v.InputG726BitesPS = 2;
}

namespace {

using FieldPtr =
    std::variant<QString TGlobalVars::*, bool TGlobalVars::*, uint8_t TGlobalVars::*, int32_t TGlobalVars::*>;

struct TStoredField
{
    const char* section;
    const char* key;
    FieldPtr field;
    // 0 means the field is not an index, and any stored byte is taken.
    int tableSize = 0; // index fields: values from 0 to tableSize - 1
};

// #name turns the member name into the key, so each INI key is spelled exactly like its
// TGlobalVars member. FIELD leaves tableSize at 0.
#define FIELD(section, name)                                                                                 \
    TStoredField                                                                                             \
    {                                                                                                        \
        section, #name, &TGlobalVars::name                                                                   \
    }
#define INDEX(section, name, size)                                                                           \
    TStoredField                                                                                             \
    {                                                                                                        \
        section, #name, &TGlobalVars::name, size                                                             \
    }

// Every stored field in the order a fresh file lists them: "Format" comes
// twice because its later keys are appended after the "Mp3Adv" section.
const TStoredField kStoredFields[] = {
    FIELD("System", OutputFileDir),
    FIELD("System", UseSameDir),
    FIELD("System", LastOpenDir),
    FIELD("System", LanguageFile),
    INDEX("System", ShutdownFlag, 6),
    FIELD("System", ShutdownWhenDone),
    INDEX("Format", OutputFormat, 12),
    INDEX("Format", OutputWAVType, 2),
    INDEX("Format", OutputWAVSampleType, 9),
    INDEX("Format", OutputWAVBitesPerSample, 4),
    INDEX("Format", OutputWAVMode, 2),
    INDEX("Format", OutputMP3Type, 2),
    INDEX("Format", OutputMP3Persets, 10),
    INDEX("Mp3Adv", Mp3AdvChannels, 5),
    FIELD("Mp3Adv", Mp3AdvQuality),
    INDEX("Mp3Adv", Mp3AdvBitrate, 15),
    INDEX("Mp3Adv", Mp3AdvFre, 8),
    FIELD("Mp3Adv", UseHighpass),
    FIELD("Mp3Adv", Highpass),
    FIELD("Mp3Adv", WidthOfHightpass),
    FIELD("Mp3Adv", UseLowpass),
    FIELD("Mp3Adv", Lowpass),
    FIELD("Mp3Adv", WidthOfLowpass),
    INDEX("Mp3Adv", VBRMethod, 6),
    INDEX("Mp3Adv", MaxVBRBitrate, 15),
    FIELD("Mp3Adv", WriteVBRHeader),
    FIELD("Mp3Adv", StrictlyBitrate),
    FIELD("Mp3Adv", VBRQuality),
    FIELD("Mp3Adv", TargedBitrate),
    FIELD("Mp3Adv", IncludeCRC),
    FIELD("Mp3Adv", Comply),
    FIELD("Mp3Adv", AllowBlock),
    FIELD("Mp3Adv", ShortBlocks),
    FIELD("Mp3Adv", BitReservoir),
    INDEX("Mp3Adv", ATHControl, 4),
    INDEX("Mp3Adv", Deemphasis, 3),
    INDEX("Format", OutputWMAPersets, 7),
    INDEX("Format", OutputMP2Type, 2),
    INDEX("Format", OutputMP2Persets, 7),
    INDEX("Format", OuputMP2Frequency, 5),
    INDEX("Format", OuputMP2Bitrate, 9),
    INDEX("Format", OutputMP2Mode, 2),
    INDEX("Format", OutputOGGType, 2),
    INDEX("Format", OutputOGGPersets, 7),
    INDEX("Format", OutputOGGRate, 2),
    INDEX("Format", OutputOGGMode, 2),
    INDEX("Format", OuputOGGAverageRate, 6),
    FIELD("Format", OutputOGGSpecifyQuality),
    INDEX("Format", OutputVOXFre, 9),
    INDEX("Format", OutputADPCMFre, 4),
    INDEX("Format", OutputADPCMMode, 2),
    INDEX("Format", OutputGSMFre, 4),
    INDEX("Format", OutputG723Fre, 9),
    INDEX("Format", OutputG723BitesPS, 2),
    INDEX("Format", OutputG726Fre, 9),
    INDEX("Format", OutputG726BitesPS, 4),
    INDEX("Format", OutputaLAWFre, 4),
    INDEX("Format", OutputaLAWMode, 2),
    INDEX("Format", OutputuLAWFre, 4),
    INDEX("Format", OutputuLAWMode, 2),
    INDEX("Format", InputVOXFre, 9),
    INDEX("Format", InputRAWFre, 9),
    INDEX("Format", InputRAWBitesPS, 4),
    INDEX("Format", InputRAWCompressFormat, 6),
    INDEX("Format", InputRAWMode, 2),
    INDEX("Format", InputG723Fre, 9),
    INDEX("Format", InputG723BitesPS, 2),
    INDEX("Format", InputG726Fre, 9),
    INDEX("Format", InputG726BitesPS, 4),
};

#undef FIELD
#undef INDEX

// Merges the lambdas it is given into one visitor that has all their call operators, for
// std::visit over FieldPtr.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Lets Overloaded{...} be built from lambdas without naming their types.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Name of the file inside the settings folder; SettingsFilePath joins the two.
const QString kSettingsFileName = QStringLiteral("mdf7.dll");

// Reads `path` into `ini` before a change is written back. True when the file
// was read or does not exist yet; false, with the reason, when it exists and
// cannot be read: writing then would replace it with what little was read.
bool LoadForUpdate(TIniFile& ini, const QString& path, QString* error)
{
    QString reason;
    // A missing file counts as read, so the save creates it from nothing.
    if (ini.Load(path, &reason) || !QFileInfo::exists(path))
        return true;
    if (error)
        *error = FormatText(
            QStringLiteral("The settings in \"%s\" could not be read (%s), so they are not written over."),
            {path, reason});
    return false;
}

} // namespace

QString SettingsFolder(const QString& appDataFolder, const QString& applicationTitle)
{
    return EnsureTrailingBackslash(EnsureTrailingBackslash(appDataFolder) + applicationTitle);
}

bool EnsureSettingsFolder(const QString& settingsDir)
{
    // mkpath also creates any missing parent folders, and it returns true when the folder already
    // exists.
    return QDir().mkpath(settingsDir);
}

QString SettingsFilePath(const QString& settingsDir)
{
    return EnsureTrailingBackslash(settingsDir) + kSettingsFileName;
}

bool LoadSettings(TGlobalVars& vars, QString* error)
{
    const QString path = SettingsFilePath(vars.SettingsDir);
    // With no file yet, the current values are written out to create it, and false tells the
    // caller that nothing was read.
    if (!QFileInfo::exists(path)) {
        SaveSettings(vars);
        return false;
    }
    TIniFile ini;
    QString reason;
    // An existing file that cannot be read leaves vars untouched and still returns true, with the
    // reason in *error when one is asked for. Only a missing file returns false.
    if (!ini.Load(path, &reason)) {
        if (error)
            *error = reason;
        return true;
    }
    // Each read passes the member's current value as the default, so a key the file lacks keeps
    // that value.
    for (const TStoredField& f : kStoredFields) {
        const QString section = QString::fromLatin1(f.section);
        const QString key = QString::fromLatin1(f.key);
        std::visit(Overloaded{
                       [&](QString TGlobalVars::*m) { vars.*m = ini.ReadString(section, key, vars.*m); },
                       [&](bool TGlobalVars::*m) { vars.*m = ini.ReadBool(section, key, vars.*m); },
                       [&](uint8_t TGlobalVars::*m) {
                           // A byte keeps the low 8 bits; an index outside its
                           // table (255 from a dialog with nothing chosen) keeps
                           // the default.
                           const auto value =
                               static_cast<uint8_t>(ini.ReadInteger(section, key, vars.*m) & 0xFF);
                           // For example, OutputFormat has tableSize 12, so a stored 11 is taken,
                           // while 12 or 300 (300 & 0xFF = 44) keeps the default.
                           if (f.tableSize == 0 || value < f.tableSize)
                               vars.*m = value;
                       },
                       [&](int32_t TGlobalVars::*m) { vars.*m = ini.ReadInteger(section, key, vars.*m); },
                   },
                   f.field);
    }
    return true;
}

bool SaveSettings(const TGlobalVars& vars, QString* error)
{
    const QString path = SettingsFilePath(vars.SettingsDir);
    TIniFile ini;
    // The table's fields are written over what the file already holds. Entries outside the table,
    // such as form placements kept in the same file through PlacementFile, are therefore written
    // back with them.
    if (!LoadForUpdate(ini, path, error))
        return false;
    for (const TStoredField& f : kStoredFields) {
        const QString section = QString::fromLatin1(f.section);
        const QString key = QString::fromLatin1(f.key);
        std::visit(Overloaded{
                       [&](QString TGlobalVars::*m) { ini.WriteString(section, key, vars.*m); },
                       [&](bool TGlobalVars::*m) { ini.WriteBool(section, key, vars.*m); },
                       [&](uint8_t TGlobalVars::*m) { ini.WriteInteger(section, key, vars.*m); },
                       [&](int32_t TGlobalVars::*m) { ini.WriteInteger(section, key, vars.*m); },
                   },
                   f.field);
    }
    QString reason;
    if (ini.Save(path, &reason))
        return true;
    if (error)
        *error = FormatText(QStringLiteral("The settings cannot be written to \"%s\": %s"), {path, reason});
    return false;
}

// Writes one string key into the settings file and keeps the file's other contents. An existing
// file that cannot be read is not touched and gives false, and the reason for any failure, in
// reading or in Save, is not passed on.
bool WriteSetting(const QString& settingsDir, const QString& section, const QString& key,
                  const QString& value)
{
    const QString path = SettingsFilePath(settingsDir);
    TIniFile ini;
    if (!LoadForUpdate(ini, path, nullptr))
        return false;
    ini.WriteString(section, key, value);
    return ini.Save(path);
}

QString PlacementFile(const QString& settingsDir, const QString& fileName)
{
    // A blank name, including one of spaces only, puts the placement into the settings file
    // itself.
    return fileName.trimmed().isEmpty() ? SettingsFilePath(settingsDir) : fileName;
}

// Stored values fall back to `current`. The size is then cut down to the screen, and the position
// is moved so the right and bottom edges lie on it, before being clamped into 0..INT_MAX. For
// example, on a 1920x1080 screen, x 1800 with width 400 gives x 1520. Width 2500 becomes 1920, and
// any x above 0 then becomes 0. An x of -50 becomes 0.
TFormPlacement LoadFormPlacement(const QString& iniPath, const QString& section,
                                 const TFormPlacement& current, QSize screen)
{
    TIniFile ini;
    ini.Load(iniPath);
    TFormPlacement p;
    p.maximized = ini.ReadBool(section, QStringLiteral("maximized"), false);
    // In 64 bits: the file may hold any int, and sums of two would overflow.
    int64_t x = ini.ReadInteger(section, QStringLiteral("x"), current.left);
    int64_t y = ini.ReadInteger(section, QStringLiteral("y"), current.top);
    int height = ini.ReadInteger(section, QStringLiteral("height"), current.height);
    int width = ini.ReadInteger(section, QStringLiteral("width"), current.width);
    if (screen.width() < width)
        width = screen.width();
    if (screen.height() < height)
        height = screen.height();
    if (x + width > screen.width())
        x = int64_t(screen.width()) - width;
    if (y + height > screen.height())
        y = int64_t(screen.height()) - height;
    // Converts back to int only after clamping, so a value beyond int's range cannot wrap.
    const auto onScreen = [](int64_t value) {
        return int(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max()));
    };
    p.left = onScreen(x);
    p.top = onScreen(y);
    p.width = width;
    p.height = height;
    return p;
}

bool HasFormPlacement(const QString& iniPath, const QString& section)
{
    TIniFile ini;
    ini.Load(iniPath);
    // A key that is missing or not a number gives the default, whichever it is.
    for (const char* key : {"x", "y", "width", "height"}) {
        const QString name = QString::fromLatin1(key);
        // A key that reads the same with defaults 0 and 1 holds a real number. The result is
        // therefore true only when x, y, width and height all do.
        if (ini.ReadInteger(section, name, 0) != ini.ReadInteger(section, name, 1))
            return false;
    }
    return true;
}

bool SaveFormPlacement(const QString& iniPath, const QString& section, const TFormPlacement& placement,
                       QString* error)
{
    TIniFile ini;
    // A missing file starts empty and is created by Save. One that exists but fails to load is not
    // written over, and the call returns false with the reason in *error.
    if (!ini.Load(iniPath, error) && QFileInfo::exists(iniPath))
        return false;
    ini.WriteInteger(section, QStringLiteral("x"), placement.left);
    ini.WriteInteger(section, QStringLiteral("y"), placement.top);
    ini.WriteInteger(section, QStringLiteral("height"), placement.height);
    ini.WriteInteger(section, QStringLiteral("width"), placement.width);
    ini.WriteBool(section, QStringLiteral("maximized"), placement.maximized);
    return ini.Save(iniPath, error);
}

// For example, "Conv.EXE" in some folder gives "conv.dat" in that same folder. Only the last dot
// is cut, so "a.b.exe" gives "a.b.dat", and a name without a dot just has ".dat" added.
QString InputTypesFilePath(const QString& programFile)
{
    const QFileInfo info(programFile);
    QString name = info.fileName().toLower();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return EnsureTrailingBackslash(info.path()) + name + QStringLiteral(".dat");
}

QStringList LoadInputFileTypes(const QString& datPath, QString* error)
{
    TIniFile ini;
    QStringList lines;
    // On a failed load the list is empty and *error holds the reason.
    if (!ini.Load(datPath, error))
        return lines;
    // Each entry of the InputFileTypes section comes back as one "name=masks" line, the form that
    // BuildOpenFilter and IsSupportedExtension split at the first '='.
    for (const auto& [name, masks] : ini.SectionEntries(QStringLiteral("InputFileTypes")))
        lines << name + u'=' + masks;
    return lines;
}

QString BuildOpenFilter(const QStringList& inputFileTypes)
{
    QString filter;
    for (const QString& line : inputFileTypes) {
        const qsizetype eq = line.indexOf(u'=');
        // Each line adds a description|masks pair. A line with no '=' gives left(-1), which is the
        // whole line, and empty masks. For example, {"Wave=*.wav"} gives "Wave|*.wav|All
        // Files|*.*".
        filter += line.left(eq) + u'|' + (eq < 0 ? QString() : line.mid(eq + 1)) + u'|';
    }
    return filter + QStringLiteral("All Files|*.*");
}

bool IsSupportedExtension(const QStringList& inputFileTypes, const QString& extension)
{
    // An empty extension would be contained in every line, so it returns false before the search.
    if (extension.isEmpty())
        return false;
    const QString ext = extension.toLower();
    for (const QString& line : inputFileTypes) {
        const qsizetype eq = line.indexOf(u'=');
        // A case-insensitive containment test on the masks part, so ".WAV" and "wav" both match
        // "*.wav;*.wave". Lines without '=' are skipped.
        if (eq >= 0 && line.mid(eq + 1).toLower().contains(ext))
            return true;
    }
    return false;
}

} // namespace sabrelune
