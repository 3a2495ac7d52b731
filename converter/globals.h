#pragma once
// The converter's one settings record, its file "mdf7.dll" in the settings
// folder, the window-placement store and the accepted input types.

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace sabrelune {

struct TGlobalVars
{
    QString SettingsDir; // not stored; ends in "/"
    QString OutputFileDir;
    bool UseSameDir = false;
    QString LastOpenDir;
    QString LanguageFile;
    bool ShutdownWhenDone = false;
    uint8_t ShutdownFlag = 0;
    uint8_t OutputFormat = 0;
    uint8_t OutputWAVType = 0;
    uint8_t OutputWAVSampleType = 0;
    uint8_t OutputWAVBitesPerSample = 0;
    uint8_t OutputWAVMode = 0;
    uint8_t OutputMP3Type = 0;
    uint8_t OutputMP3Persets = 0;
    uint8_t Mp3AdvChannels = 0;
    int32_t Mp3AdvQuality = 0;
    uint8_t Mp3AdvBitrate = 0;
    uint8_t Mp3AdvFre = 0;
    bool UseHighpass = false;
    int32_t Highpass = 0;
    int32_t WidthOfHightpass = 0;
    bool UseLowpass = false;
    int32_t Lowpass = 0;
    int32_t WidthOfLowpass = 0;
    uint8_t VBRMethod = 0;
    uint8_t MaxVBRBitrate = 0;
    bool WriteVBRHeader = false;
    bool StrictlyBitrate = false;
    int32_t VBRQuality = 0;
    int32_t TargedBitrate = 0;
    bool IncludeCRC = false;
    bool Comply = false;
    bool AllowBlock = false;
    bool ShortBlocks = false;
    bool BitReservoir = false;
    uint8_t ATHControl = 0;
    uint8_t Deemphasis = 0;
    uint8_t OutputWMAPersets = 0;
    uint8_t OutputMP2Type = 0;
    uint8_t OutputMP2Persets = 0;
    uint8_t OuputMP2Frequency = 0;
    uint8_t OuputMP2Bitrate = 0;
    uint8_t OutputMP2Mode = 0;
    uint8_t OutputOGGType = 0;
    uint8_t OutputOGGPersets = 0;
    uint8_t OutputOGGRate = 0;
    uint8_t OutputOGGMode = 0;
    uint8_t OuputOGGAverageRate = 0;
    int32_t OutputOGGSpecifyQuality = 0;
    uint8_t OutputVOXFre = 0;
    uint8_t OutputADPCMFre = 0;
    uint8_t OutputADPCMMode = 0;
    uint8_t OutputGSMFre = 0;
    uint8_t OutputG723Fre = 0;
    uint8_t OutputG723BitesPS = 0;
    uint8_t OutputG726Fre = 0;
    uint8_t OutputG726BitesPS = 0;
    uint8_t OutputaLAWFre = 0;
    uint8_t OutputaLAWMode = 0;
    uint8_t OutputuLAWFre = 0;
    uint8_t OutputuLAWMode = 0;
    uint8_t InputVOXFre = 0;
    uint8_t InputRAWFre = 0;
    uint8_t InputRAWBitesPS = 0;
    uint8_t InputRAWCompressFormat = 0;
    uint8_t InputRAWMode = 0;
    uint8_t InputG723Fre = 0;
    uint8_t InputG723BitesPS = 0;
    uint8_t InputG726Fre = 0;
    uint8_t InputG726BitesPS = 0;
    QString CurrentFile; // not stored
};

// Whether the user chose a destination folder: UseSameDir off and
// OutputFileDir not blank.
bool ChoosesOutputFolder(const TGlobalVars& vars);

// Whether a run writes into OutputFileDir: it is chosen and an existing
// folder. Otherwise every output goes beside its source.
bool UsesOutputFolder(const TGlobalVars& vars);

// The start-up defaults; `musicFolder` becomes OutputFileDir. SettingsDir
// and CurrentFile are left as they are.
void SetDefaults(TGlobalVars& vars, const QString& musicFolder);

// The settings folder: the "AppData" folder plus the application title, each
// ending in "/". Created with every missing parent; false when it cannot be.
QString SettingsFolder(const QString& appDataFolder, const QString& applicationTitle);
bool EnsureSettingsFolder(const QString& settingsDir);

QString SettingsFilePath(const QString& settingsDir);

// Reads vars.SettingsDir + "mdf7.dll" over the current values (missing keys
// keep them). When the file does not exist it is written with the current
// values and the result is false. When it exists and cannot be read, every
// value stays as it is and `error` gets the system's reason.
bool LoadSettings(TGlobalVars& vars, QString* error = nullptr);
// Writes every stored field; false (with a reason) when the file cannot be
// written. The settings file, the window placements and single settings are
// written only over a file that could be read: one that exists and cannot be
// read is left as it is.
bool SaveSettings(const TGlobalVars& vars, QString* error = nullptr);
// Writes one text value into the settings file, leaving every other line as it is.
bool WriteSetting(const QString& settingsDir, const QString& section, const QString& key,
                  const QString& value);

// A window's placement in pixels.
struct TFormPlacement
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};

// The file a placement is kept in: `fileName` unless it is blank, else the settings file.
QString PlacementFile(const QString& settingsDir, const QString& fileName);
// Reads the placement keys of `section` with `current` as defaults and fits
// the result onto a screen of `screen` size.
TFormPlacement LoadFormPlacement(const QString& iniPath, const QString& section,
                                 const TFormPlacement& current, QSize screen);
// Whether `section` holds a whole placement: x, y, width and height, each a number.
bool HasFormPlacement(const QString& iniPath, const QString& section);
// False, with the system's reason in `error`, when the file cannot be written
// (or exists and cannot be read).
bool SaveFormPlacement(const QString& iniPath, const QString& section, const TFormPlacement& placement,
                       QString* error = nullptr);

// The input-types file: the program's folder plus its file name in lower
// case with the extension replaced by ".dat".
QString InputTypesFilePath(const QString& programFile);
// The lines "name=masks" of section "InputFileTypes", in file order. A file
// that cannot be read gives no lines and the system's reason in `error`.
QStringList LoadInputFileTypes(const QString& datPath, QString* error = nullptr);
// "name|masks|" per line, then "All Files|*.*".
QString BuildOpenFilter(const QStringList& inputFileTypes);
// Whether the extension (with its dot) occurs inside the masks of any line,
// letter case aside. An empty extension never matches.
bool IsSupportedExtension(const QStringList& inputFileTypes, const QString& extension);

} // namespace sabrelune
