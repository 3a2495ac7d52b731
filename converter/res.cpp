/*
 * Keeps the program's interface texts in one shared store, where each key of the two tables maps
 * to a current text that starts as the table's English. A language file is an INI file. Its
 * section "LANGRES" must name the main table's keys in the same order, letter case aside; this is
 * checked by comparing a CRC of the file's names with one built from the table. When the check
 * passes, that section's values replace the main table's texts, and the values in section "ADDED"
 * replace the added table's texts where they are given. LangText and SetLangText read and write
 * the store, and helpers find a file in the "langres" folder.
 */
#include "res.h"

#include "CRC32.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "UtilFuncs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace sabrelune {

namespace {

// clang-format off
const TLangEntry kTable[] = {
  {"MM_File", "File"},
  {"MM_Edit", "Edit"},
  {"MM_Tools", "Tools"},
  {"MM_View", "View"},
  {"MM_Help", "Help"},
  {"MM_File_Covert_To", "Convert to"},
  {"MM_View_Toolbar", "Toolbar"},
  {"MM_Language", "Language"},
  {"AC_File_Add_Files", "Add Files..."},
  {"AC_File_Convert_to_wav", "WAV"},
  {"AC_File_Convert_to_wma", "WMA"},
  {"AC_File_Convert_to_mp3", "MP3"},
  {"AC_File_Convert_to_mp2", "MP2"},
  {"AC_File_Convert_to_ogg", "OGG"},
  {"AC_File_Convert_to_adpcm", "ADPCM"},
  {"AC_File_Convert_to_vox", "VOX"},
  {"AC_File_Convert_to_gsm", "GSM"},
  {"AC_File_Convert_to_g723", "G723"},
  {"AC_File_Convert_to_g726", "G726"},
  {"AC_File_Convert_to_aLaw", "a-Law"},
  {"AC_File_Convert_to_uLaw", "u-Law"},
  {"AC_File_Start_Convertion", "Start Conversion..."},
  {"AC_File_Stop_Convertion", "Stop Conversion"},
  {"AC_File_Play_Source", "Play Source"},
  {"AC_File_Open_Destination_Folder", "Open Destination Folder..."},
  {"AC_File_Exit", "Exit"},
  {"AC_Edit_Select_All", "Select All"},
  {"AC_Edit_Select_None", "Select None"},
  {"AC_Delete", "Delete"},
  {"AC_Delete_All", "Delete All"},
  {"AC_Move_Up", "Move Up"},
  {"AC_Move_Down", "Move Down"},
  {"AC_Tools_Settings", "Settings..."},
  {"AC_View_Show_Toolbar", "Show Toolbar"},
  {"AC_View_ToolbarCaptains", "Show Captions"},
  {"AC_View_ToolbarLargeImages", "Large Images"},
  {"AC_Help_Help_content", "Help Content"},
  {"AC_Help_Quick_start", "Quick Start..."},
  {"AC_Online_Resources", "Online Resources..."},
  {"AC_Contact_Technical_Support", "Contact Technical Support..."},
  {"AC_About", "About..."},
  {"TB_Add_File", "Add File"},
  {"TB_Convert", "Convert"},
  {"TB_Delete", "Delete"},
  {"TB_Clear", "Clear"},
  {"TB_Settings", "Settings"},
  {"TB_Help", "Help"},
  {"TB_Stop", "Stop"},
  {"LV_Files_File", "File"},
  {"LV_Files_Folder", "Folder"},
  {"LV_Files_Type", "Type"},
  {"LV_Files_Length", "Length (ms)"},
  {"LV_Files_Audio_Properties", "Audio Properties"},
  {"MSG_No_Dat_File", "Cannot find \"%s\".\r\n\r\nPlease re-install the program and try again."},
  {"MSG_Format", "Format"},
  {"Status_NoFiles", "No files"},
  {"Status_OneFile", "One file"},
  {"Status_Files", "%d files"},
  {"MSG_Mp3adv_Quality", "Current quality: %d"},
  {"MSG_Mp3adv_Bitrate", "Current bitrate: %d kbit"},
  {"MSG_Mp3adv_Captain", "MP3 Advanced Option"},
  {"MSG_Mp3adv_Page0", "General"},
  {"MSG_Mp3adv_Page1", "Filtering"},
  {"MSG_Mp3adv_Page2", "VBR"},
  {"MSG_Mp3adv_Page3", "Expert"},
  {"MSG_Mp3adv_Channels", "Channels"},
  {"MSG_Mp3adv_Frequency", "Frequency (Hz)"},
  {"MSG_Mp3adv_Encoderquality", "Encoder Quality"},
  {"MSG_Mp3adv_Better", "Better"},
  {"MSG_Mp3adv_Faster", "Faster"},
  {"MSG_Mp3adv_Bitrate_", "Bitrate"},
  {"MSG_Mp3adv_Channels_0", "Mono"},
  {"MSG_Mp3adv_Channels_1", "Stereo"},
  {"MSG_Mp3adv_Channels_2", "Joint Stereo"},
  {"MSG_Mp3adv_Channels_3", "Forced Joint Stereo"},
  {"MSG_Mp3adv_Channels_4", "Dual Channels"},
  {"MSG_Mp3adv_Hightfilter", "HighPass Filter"},
  {"MSG_Mp3adv_Hightfilter_fre", "Highpass filtering frequency (in Hz):"},
  {"MSG_Mp3adv_Hightfilter_width", "Width of Highpass filter (in Hz):"},
  {"MSG_Mp3adv_Lowfilter", "LowPass Filter"},
  {"MSG_Mp3adv_Lowfilter_fre", "Lowpass filtering frequency (in Hz):"},
  {"MSG_Mp3adv_Lowfilter_width", "Width of Lowpass filter (in Hz):"},
  {"MSG_Mp3adv_Coding_Method", "Coding Method:"},
  {"MSG_Mp3adv_Max_VBR_bitrate", "Maximum VBR Bitrate"},
  {"MSG_Mp3adv_Advanced", "Advanced"},
  {"MSG_Mp3adv_Write_VBR_Header", "Write VBR Header"},
  {"MSG_Mp3adv_Strictly", "Strictly enforce minimum bitrate"},
  {"MSG_Mp3adv_VBR_Quality", "VBR Quality:"},
  {"MSG_Mp3adv_Targed_Bitrate", "Targed bitrate for ABR:"},
  {"MSG_Mp3adv_Coding_Method_0", "None"},
  {"MSG_Mp3adv_Coding_Method_1", "Default"},
  {"MSG_Mp3adv_Coding_Method_2", "Old"},
  {"MSG_Mp3adv_Coding_Method_3", "New"},
  {"MSG_Mp3adv_Coding_Method_4", "MTRH"},
  {"MSG_Mp3adv_Coding_Method_5", "ABR"},
  {"MSG_Mp3adv_Include", "Include CRC-Checksums"},
  {"MSG_Mp3adv_Comply", "Comply as much as possible to ISO MPEG spec"},
  {"MSG_Mp3adv_Allow_Block", "Allow block types to differ between channels"},
  {"MSG_Mp3adv_Short_Blocks", "Short blocks"},
  {"MSG_Mp3adv_Bit_Reservoir", "Bit reservoir"},
  {"MSG_Mp3adv_ATH_Control", "ATH Control:"},
  {"MSG_Mp3adv_De_Emphasis", "De-emphasis:"},
  {"MSG_Mp3adv_ATHcontrol_0", "Default"},
  {"MSG_Mp3adv_ATHcontrol_1", "Only"},
  {"MSG_Mp3adv_ATHcontrol_2", "Disabled"},
  {"MSG_Mp3adv_ATHcontrol_3", "Only for short blocks"},
  {"MSG_Mp3adv_De_Emphasis_0", "Default"},
  {"MSG_Mp3adv_De_Emphasis_1", "0/15 microseconds"},
  {"MSG_Mp3adv_De_Emphasis_2", "citt j.17"},
  {"MSG_FORMAT_ERROR", "An error occurred while adding file:\r\n\r\nThe file \"%s\" is damaged or the format is not supported."},
  {"MSG_WRITE_TO", "%s to write to %s"},
  {"MSG_CONVERT_TO", "Convert to format: %s"},
  {"MSG_KHZ", "kHz"},
  {"MSG_MONO", "Mono"},
  {"MSG_STEREO", "Stereo"},
  {"MSG_KBPS", "kbps"},
  {"MSG_Wrong_Mp2_Format", "Set mp3 format error!"},
  {"MSG_Wrong_Mp2_Format_Title", "mp3 format error"},
  {"MSG_Wrong_Ogg_Format", "Set ogg format error!"},
  {"MSG_Wrong_Ogg_Format_Title", "ogg format error"},
  {"MSG_Input_Error", "File do not exist: %s"},
  {"MSG_OpenFile_Error", "Open file error! Error code: %d"},
  {"MSG_Converting_File", "Converting file: %s"},
  {"MSG_Same_Folder", "Input file (%s) and output file are in the same folder!"},
  {"MSG_CreateFile_Error", "Create file error! Error code: %d"},
  {"MSG_Browse_Title", "Please select a folder!"},
  {"MSG_NoFiles", "There are no files in the list!"},
  {"MSG_NoFiles_Title", "No file"},
  {"MSG_Differ", "Input file and output file must be different!"},
  {"MSG_Differ_Title", "Must be different"},
  {"MSG_Corrent", "Please correct this for \"%s\"."},
  {"MSG_File_Exist", "File \"%s\" already exists.\r\n\r\nAre you sure you want to overwrite it?"},
  {"MSG_File_Exist_Title", "Overwrite file?"},
  {"MSG_Yes", "Yes"},
  {"MSG_No", "No"},
  {"MSG_YesToAll", "Yes to All"},
  {"MSG_NoToAll", "No to All"},
  {"MSG_Cancel", "Cancel"},
  {"MSG_Error", "Error"},
  {"MSG_OK", "OK"},
  {"MSG_Sure_To_Write", "Are you sure to overwrite all existing files?"},
  {"MSG_Sure_To_Write_Title", "Overwrite files?"},
  {"MSG_ERROROCCURRED", "Oops, something wasn't as expected! At least one error occurred while processing file: \"%s\""},
  {"MSG_ERROROCCURRED_Title", "Error!"},
  {"MSG_Really_Stop", "Really want to stop convertion?"},
  {"MSG_Really_Stop_Title", "Stop?"},
  {"MSG_APP_NAME", "Sabrelune"},
  {"MSG_APP_VERSION", "2.1"},
  {"MSG_APP_HOMEPAGE", "https://sabrelune.example.org/"},
  {"MSG_APP_SUPPORT_EMAIL", "https://sabrelune.example.org/support/"},
  {"MSG_ABOUT_FRM_TITLE", "About"},
  {"MSG_ABOUT_COPYRIGHT", "Copyright (C) 2009 The Sabrelune developers"},
  {"MSG_ABOUT_COMPANYNAME", "The Sabrelune developers"},
  {"MSG_Settings_Title", "Settings"},
  {"MSG_Settings_DestPath", "Destination Path"},
  {"MSG_Settings_SameAsInput", "Same as input directory"},
  {"MSG_Settings_UseBelow", "Use below:"},
  {"MSG_Settings_ConvertTo", "Convert to"},
  {"MSG_Settings_AfterFinish", "After conversion finished,"},
  {"MSG_Settings_Description", "Description"},
  {"MSG_Settings_PCM", "Windows PCM (*.wav)"},
  {"MSG_Settings_MP3", "MPEG3 Evaluation (FhG)  (*.mp3)"},
  {"MSG_Settings_WMA", "Windows Media Audio (*.wma)"},
  {"MSG_Settings_MP2", "MPEG2 Evaluation (FhG)  (*.mp2)"},
  {"MSG_Settings_OGG", "OGG Vorbis (*.ogg)"},
  {"MSG_Settings_ADPCM", "Microsoft ADPCM (*.wav)"},
  {"MSG_Settings_Dialogic", "Dialogic ADPCM (*.vox)"},
  {"MSG_Settings_GSM", "Wave GSM (*.wav)"},
  {"MSG_Settings_G723", "CCITT G.723 ADPCM (*.g723)"},
  {"MSG_Settings_G726", "CCITT G.726 ADPCM (*.g726)"},
  {"MSG_Settings_ALaw", "Wave A-Law (*.wav)"},
  {"MSG_Settings_ULaw", "Wave U-Law (*.wav)"},
  {"MSG_Settings_Close", "Close program"},
  {"MSG_Settings_Shutdown", "Shutdown"},
  {"MSG_Settings_LogOff", "Log off"},
  {"MSG_Settings_Restart", "Restart"},
  {"MSG_Settings_Hibernate", "Hibernate"},
  {"MSG_Settings_Suspend", "Suspend"},
  {"Descrip_WAV_Format", "Standard Windows WAV format for non-compressed audio files. It keeps the sound exactly as it is, so the files are large; every audio program and CD burner reads it."},
  {"Descrip_MP3_Format", "MPEG Layer-3 format. The most widely used compressed format: small files at good quality, played by nearly every device."},
  {"Descrip_WMA_Format", "Windows Media Audio format. A compressed format with good quality at low bit rates."},
  {"Descrip_MP2_Format", "MPEG Layer-2 format. A compressed format used in broadcasting and on video discs; fast to encode."},
  {"Descrip_OGG_Format", "Ogg Vorbis format. An open compressed format with very good quality for its size."},
  {"Descrip_ADPCM_Format", "Compressed WAV format. Microsoft ADPCM stores about four bits per sample, a quarter of the size of 16-bit PCM."},
  {"Descrip_VOX_Format", "Dialogic ADPCM format. A headerless 4-bit mono format used by voice-mail and telephony systems."},
  {"Descrip_GSM_Format", "Compressed WAV format. GSM 6.10 gives small mono files of speech quality."},
  {"Descrip_G723_Format", "Used for computer telephony. A headerless ADPCM format with 3 or 5 bits per sample."},
  {"Descrip_G726_Format", "Used for computer telephony. A headerless ADPCM format with 2 to 5 bits per sample."},
  {"Descrip_aLAW_Format", "Compressed WAV format. A-law stores 8 bits per sample, as telephone networks in Europe do."},
  {"Descrip_uLAW_Format", "Compressed WAV format. u-law stores 8 bits per sample, as telephone networks in North America and Japan do."},
  {"MSG_Settings_General_Settings", "General settings"},
  {"MSG_Settings_FormatProperties", "%s format properties"},
  {"MSG_Settings_CDQuality", "CD Quality"},
  {"MSG_Settings_CDQualityExplain", "Choose this option to create wav files compatible with CD audio format in order to burn custom audio cds."},
  {"MSG_Settings_Specify_Settings", "Specify Settings"},
  {"MSG_Settings_Sample_Rate", "Sample Rate:"},
  {"MSG_Settings_kHz", "%d Hz"},
  {"MSG_Settings_Mode", "Mode"},
  {"MSG_Settings_Stereo", "Stereo"},
  {"MSG_Settings_Mono", "Mono"},
  {"MSG_Settings_Bits_Per_Sample", "Bits per sample"},
  {"MSG_Settings_Bits", "%d Bits"},
  {"MSG_Settings_Perset_Quality", "Perset Quality:"},
  {"MSG_Settings_Low", "Low Quality\rSmall Size"},
  {"MSG_Settings_High", "High Quliaty\rLarge Size"},
  {"MSG_Settings_Photo", "Photo Quality"},
  {"MSG_Settings_Photo2", "MPEG 2.5, Layer 3, 16 kbps, Mono"},
  {"MSG_Settings_Shortwave", "Shortwave Quality"},
  {"MSG_Settings_Shortwave2", "MPEG 2.5, Layer 3, 24 kbps, Mono"},
  {"MSG_Settings_AM", "AM Quality"},
  {"MSG_Settings_AM2", "MPEG 2, Layer 3, 32 kbps, Mono"},
  {"MSG_Settings_FM", "FM Quality"},
  {"MSG_Settings_FM2", "MPEG 2, Layer 3, 96 kbps, Joint Stereo"},
  {"MSG_Settings_Voice", "Voice Quality"},
  {"MSG_Settings_Voice2", "MPEG 1, Layer 3, 64 kbps, Mono"},
  {"MSG_Settings_Radio", "Radio Quality"},
  {"MSG_Settings_Radio2", "MPEG 1, Layer 3, 112 kbps, Joint Stereo"},
  {"MSG_Settings_Tape", "Tape Quality"},
  {"MSG_Settings_Tape2", "MPEG 1, Layer 3, 128 kbps, Joint Stereo"},
  {"MSG_Settings_HiFi", "Hi-Fi Quality"},
  {"MSG_Settings_HiFi2", "MPEG 1, Layer 3, 160 kbps, Joint Stereo"},
  {"MSG_Settings_CD", "CD Quality"},
  {"MSG_Settings_CD2", "MPEG 1, Layer 3, 192 kbps, Stereo"},
  {"MSG_Settings_Studio", "Studio Quality"},
  {"MSG_Settings_Studio2", "MPEG 1, Layer 3, 256 kbps, Stereo"},
  {"MSG_Settings_Configure", "Configure"},
  {"MSG_Settings_WMA1", "WMA, 8 kbps, 8,000 Hz, Mono"},
  {"MSG_Settings_WMA2", "WMA, 32 kbps, 22,050 Hz, Stereo"},
  {"MSG_Settings_WMA3", "WMA, 48 kbps, 44,100 Hz, Mono"},
  {"MSG_Settings_WMA4", "WMA, 64 kbps, 44,100 Hz, Stereo"},
  {"MSG_Settings_WMA5", "WMA, 96 kbps, 44,100 Hz, Stereo"},
  {"MSG_Settings_WMA6", "WMA, 128 kbps, 44,100 Hz, Stereo"},
  {"MSG_Settings_WMA7", "WMA, 192 kbps, 44,100 Hz, Stereo"},
  {"MSG_Settings_Frequency", "Frequency: "},
  {"MSG_Settings_Bitrate", "Bitrate: "},
  {"MSG_Settings_kbps", "%d kbps"},
  {"MSG_Settings_Mp2_Voice", "Voice Quality"},
  {"MSG_Settings_Mp2_Voice2", "64 kbps, Mono"},
  {"MSG_Settings_Mp2_FM", "FM Quality"},
  {"MSG_Settings_Mp2_FM2", "96 kbps, Sterto"},
  {"MSG_Settings_Mp2_Tape", "Tape Quality"},
  {"MSG_Settings_Mp2_Tape2", "128 kbps, Sterto"},
  {"MSG_Settings_Mp2_HiFi", "Hi-Fi Quality"},
  {"MSG_Settings_Mp2_HiFi2", "160 kbps, Sterto"},
  {"MSG_Settings_Mp2_CD", "CD Quality"},
  {"MSG_Settings_Mp2_CD2", "192 kbps, Sterto"},
  {"MSG_Settings_Mp2_Studio", "Studio Quality"},
  {"MSG_Settings_Mp2_Studio2", "256 kbps, Sterto"},
  {"MSG_Settings_Mp2_Best", "Best Quality"},
  {"MSG_Settings_Mp2_Best2", "350 kbps, Sterto"},
  {"MSG_Settings_AverageRate", "Average Rate"},
  {"MSG_Settings_VariableBitRate", "Variable Bit Rate"},
  {"MSG_Settings_100", "%d %%"},
  {"MSG_Settings_Properties", "Properties"},
  {"MSG_Settings_InputPara", "Input format parameters"},
  {"MSG_Settings_SetFormat", "You need to set format parameters for your input file."},
  {"MSG_Settings_CompressFormat", "Compress Format"},
  {"MSG_RAW", "RAW"},
  {"MSG_Settings_CompressPCM", "PCM"},
  {"MSG_Settings_CompressALAW", "ALAW"},
  {"MSG_Settings_CompressULAW", "ULAW"},
  {"MSG_Settings_CompressGSM", "GSM"},
  {"MSG_Settings_CompressIMA_ADPCM", "IMA_ADPCM"},
  {"MSG_Settings_CompressMS_ADPCM", "MS_ADPCM"},
};

// The key-name check never reads these keys, because they are read from section "ADDED". A
// language file without them still loads, and it keeps the English text for each one.
const TLangEntry kAddedTable[] = {
  {"LV_Files_Artist", "Artist"},
  {"LV_Files_Album", "Album"},
  {"LV_Files_Genre", "Genre"},
  {"LV_Files_Year", "Year"},
  {"MSG_WRITE_BESIDE", "%s to write beside their sources (%s does not exist)"},
  {"MSG_WRITE_BESIDE_ONE", "%s to write beside its source (%s does not exist)"},
  {"MSG_WriteFile_Error", "Write file error! Error code: %d"},
  {"MSG_RUN_STOPS_NO_SPACE", "No space is left on the disk of \"%s\": no further file can be written, so the conversion stops."},
  {"MSG_RUN_STOPS_NO_FOLDER", "The destination folder \"%s\" no longer exists: no further file can be written, so the conversion stops."},
  {"MSG_LIST_READ_ERROR", "The file list cannot be read from \"%s\": %s\r\n\r\nThe file is left as it is; changes to the list will not be kept."},
  {"MSG_LIST_WRITE_ERROR", "The file list cannot be written to \"%s\": %s\r\n\r\nThe file keeps the list as it was last written; the list is written again at its next change."},
  {"MSG_PLACEMENT_WRITE_ERROR", "The window placement cannot be written to \"%s\": %s"},
  {"MSG_MP3_SETTINGS_REFUSED", "The MP3 settings in \"%s\" cannot be used: %s\r\n\r\nThe default MP3 settings are used instead."},
  {"MSG_PACKETS_LEFT_OUT", "%d damaged packets could not be decoded and were left out"},
  {"MSG_AUDIO_MISSING", "%s s of damaged audio could not be read and is missing"},
  {"MSG_AUDIO_LOST", "Part of the audio of these files was damaged and could not be read; each file was converted without it:"},
  {"MSG_AUDIO_LOST_Title", "Damaged audio"},
  {"MSG_AUDIO_LOST_MORE", "and %d more files"},
  {"MSG_LIST_WRITE_FOLDER", "The file list cannot be written to \"%s\": a folder of that name stands in its place.\r\n\r\nThe list is not kept until that folder is moved away; the list is written again at its next change."},
  {"MSG_LIST_READ_FOLDER", "The file list cannot be read from \"%s\": a folder of that name stands in its place.\r\n\r\nThe folder is left as it is; changes to the list will not be kept."},
  {"MSG_SAME_DESTINATION", "\"%s\" and \"%s\" would both be written to \"%s\".\r\n\r\nPlease remove one of them from the list or choose another destination."},
};
// clang-format on

const QString kTextSection = QStringLiteral("LANGRES");
const QString kAddedSection = QStringLiteral("ADDED");

// Holds a position for each key of both tables. Positions 0 to size(kTable) - 1 belong to kTable
// in table order, and kAddedTable's positions follow them; Added() depends on that layout.
struct TTexts
{
    TTexts()
    {
        using Table = std::span<const TLangEntry>;
        // Both tables go through one loop so that the positions of kAddedTable continue where
        // those of kTable end.
        for (const Table table : {Table(kTable), Table(kAddedTable)})
            for (const TLangEntry& e : table) {
                // The position is taken before push_back, so it is the index of the text about to
                // be added. If a key appeared twice, QHash::insert would leave it pointing at the
                // later position.
                index.insert(QByteArray(e.key), current.size());
                current.push_back(QString::fromUtf8(e.english));
            }
    }
    // The current texts of kAddedTable follow those of kTable.
    QString& Added(size_t i) { return current[std::size(kTable) + i]; }
    // Maps the key's bytes, in the case the table spells them, to a position in current.
    QHash<QByteArray, size_t> index;
    std::vector<QString> current;
};

// Returns the single store for the whole program. It is built on the first call, so LangText,
// SetLangText and LoadLanguage all share the same texts.
TTexts& Texts()
{
    static TTexts texts;
    return texts;
}

// The key names of section "LANGRES" in file order, blank ones left out.
QByteArray KeyNamesForCheck(const TIniFile& ini)
{
    // Only the key names are used, and values never count. Each name is trimmed, upper-cased and
    // joined to the others with no separator, so " mm_file " followed by "MM_Edit" gives
    // "MM_FILEMM_EDIT".
    QByteArray all;
    for (const auto& entry : ini.SectionEntries(kTextSection)) {
        const QString name = entry.first.trimmed();
        if (!name.isEmpty())
            all += name.toUpper().toUtf8();
    }
    return all;
}

// The first key name of section "LANGRES" that differs from the program's
// list, said so that the file can be mended; empty when every name matches.
// The names are compared as the key-name check sees them.
QString FirstWrongKey(const TIniFile& ini)
{
    // The names are trimmed, and blank ones are skipped, as KeyNamesForCheck does, so the
    // positions match what the check hashed.
    QStringList found;
    for (const auto& entry : ini.SectionEntries(kTextSection))
        if (const QString name = entry.first.trimmed(); !name.isEmpty())
            found << name;
    const qsizetype expectedCount = std::ssize(kTable);
    // The loop runs to the longer of the two lists, so a name missing at the end and an extra name
    // at the end are both reported. For example, a file with only "MM_File" and "MM_Edit" reaches
    // i = 2 and reports "MM_Tools" as missing.
    for (qsizetype i = 0; i < std::max(found.size(), expectedCount); ++i) {
        if (i >= found.size())
            return FormatText(QStringLiteral("The key \"%s\" is missing."),
                              {QString::fromLatin1(kTable[i].key)});
        if (i >= expectedCount)
            return FormatText(QStringLiteral("The key \"%s\" is not one of the program's."), {found[i]});
        const QString expected = QString::fromLatin1(kTable[i].key);
        // Letter case is ignored here, as the upper-casing before the CRC ignores it.
        if (found[i].compare(expected, Qt::CaseInsensitive) != 0)
            return FormatText(QStringLiteral("The key \"%s\" stands where \"%s\" is expected."),
                              {found[i], expected});
    }
    return {};
}

} // namespace

std::span<const TLangEntry> LanguageTable()
{
    return kTable;
}

std::span<const TLangEntry> AddedTextTable()
{
    return kAddedTable;
}

QString LangText(const char* key)
{
    TTexts& t = Texts();
    const auto it = t.index.constFind(QByteArray(key));
    // An unknown key gives a null QString rather than an error.
    return it == t.index.cend() ? QString() : t.current[*it];
}

void SetLangText(const char* key, const QString& text)
{
    TTexts& t = Texts();
    const auto it = t.index.constFind(QByteArray(key));
    // An unknown key is ignored, and no new entry is added.
    if (it != t.index.cend())
        t.current[*it] = text;
}

void ResetLanguageTexts()
{
    TTexts& t = Texts();
    // Puts the English back for both tables and undoes every loaded or set text.
    for (size_t i = 0; i < std::size(kTable); ++i)
        t.current[i] = QString::fromUtf8(kTable[i].english);
    for (size_t i = 0; i < std::size(kAddedTable); ++i)
        t.Added(i) = QString::fromUtf8(kAddedTable[i].english);
}

uint32_t LanguageKeysCrc(const QString& path)
{
    // A missing file gives 0 without reading anything.
    if (!QFileInfo::exists(path))
        return 0;
    TIniFile ini;
    ini.Load(path);
    return CrcUpdate(0, KeyNamesForCheck(ini));
}

uint32_t LanguageCheckConstant()
{
    // Built once, on the first call. Each upper-cased key of kTable is fed to CrcUpdate in table
    // order, carrying the running value on. The keys of kAddedTable are not included.
    static const uint32_t value = [] {
        uint32_t crc = 0;
        for (const TLangEntry& e : kTable)
            crc = CrcUpdate(crc, QByteArray(e.key).toUpper());
        return crc;
    }();
    return value;
}

QString NormalizeLangText(const QString& raw)
{
    qsizetype begin = 0;
    qsizetype end = raw.size();
    // Every character with a code up to the space counts as blank, so tabs, CR and LF are trimmed
    // from both ends as well as spaces.
    while (begin < end && raw[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && raw[end - 1].unicode() <= u' ')
        --end;
    QString text;
    text.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        // A space is dropped only when the text built so far ends in a space, so runs of spaces
        // shrink to one. Tabs inside the text are kept.
        if (raw[i] == u' ' && !text.isEmpty() && text.back() == u' ')
            continue;
        text += raw[i];
    }
    // "#13" in a file stands for a line break. For example, "  Add   Files#13Now " becomes "Add
    // Files\r\nNow".
    while (text.contains(QLatin1String("#13")))
        text.replace(QLatin1String("#13"), QLatin1String("\r\n"));
    return text;
}

LanguageLoad LoadLanguage(const QString& path, IMessageBoxes& messages, MissingLanguageFile missing)
{
    // Only the Ignore mode returns quietly for an absent file. Any other mode passes the absent
    // file on to Load, which decides the outcome.
    if (missing == MissingLanguageFile::Ignore && !QFileInfo::exists(path))
        return LanguageLoad::Missing;
    // Shows one error dialog with the path and reason and reports Refused. No text has been
    // changed by then.
    const auto refuse = [&](const QString& reason) {
        messages.ShowMessageDialog(QStringLiteral("Unable to load resources from file ") + path +
                                       QStringLiteral(".\r") + reason,
                                   QStringLiteral("Error"), DialogType::Error, {}, BtnOk);
        return LanguageLoad::Refused;
    };
    // A file that cannot be read is refused for that reason, not for the key
    // names it would then seem to lack.
    TIniFile ini;
    QString reason;
    // If reading fails, Load's own reason is shown rather than a CRC complaint about names the
    // file only seems to lack.
    if (!ini.Load(path, &reason))
        return refuse(reason);
    // The check runs before any text is changed, so a refused file leaves every current text,
    // English or loaded, as it was.
    if (CrcUpdate(0, KeyNamesForCheck(ini)) != LanguageCheckConstant()) {
        // FirstWrongKey may find no differing name. The dialog then gives only the CRC sentence.
        const QString wrongKey = FirstWrongKey(ini);
        return refuse(QStringLiteral("The CRC of value names is not valid!") +
                      (wrongKey.isEmpty() ? QString() : QStringLiteral("\r") + wrongKey));
    }
    TTexts& t = Texts();
    for (size_t i = 0; i < std::size(kTable); ++i) {
        // The CRC check makes sure each key is present, but its value may still be blank, and a
        // blank value leaves an empty text here. Only the added texts fall back to English.
        const QString raw = ini.ReadString(kTextSection, QString::fromLatin1(kTable[i].key), QString());
        t.current[i] = NormalizeLangText(raw);
    }
    // An added text the file does not give (or gives empty) stays readable in English.
    for (size_t i = 0; i < std::size(kAddedTable); ++i) {
        const QString text = NormalizeLangText(
            ini.ReadString(kAddedSection, QString::fromLatin1(kAddedTable[i].key), QString()));
        // For example, a file whose "ADDED" section lacks "LV_Files_Year" still shows "Year".
        t.Added(i) = text.isEmpty() ? QString::fromUtf8(kAddedTable[i].english) : text;
    }
    return LanguageLoad::Loaded;
}

QString LangresFolder(const QString& programFolder)
{
    // Adds "langres" after passing the folder through EnsureTrailingBackslash. Everything else is
    // left to that helper.
    return EnsureTrailingBackslash(programFolder) + QStringLiteral("langres");
}

QString FindLanguageFile(const QString& langresFolder, const QString& fileName)
{
    const QDir dir(langresFolder);
    // The exact name is tried first, so where letter case matters, a file spelled exactly as asked
    // is chosen.
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    // Otherwise the folder is scanned, hidden and system files included, and the first name equal
    // to fileName in any letter case is returned. For example, a request for "english.lng" finds
    // "English.LNG".
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    // When no file matches, the exact path is still returned even though nothing exists there.
    // LoadLanguage with MissingLanguageFile::Ignore then gives Missing.
    return exact;
}

} // namespace sabrelune
