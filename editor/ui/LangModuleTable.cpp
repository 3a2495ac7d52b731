/*
 * Fills a language table with this module's message texts. A static array holds one row per text,
 * a key plus one cell per language. FillModuleTable walks every row and stores each of its cells
 * under the row's key and a language number counted from 1.
 */
#include "u_LangManager.h"

// The module's text table. Cells are stored as written, with "\\n" escapes;
// the columns are English, Ukrainian, Polish, Russian.
namespace {
// One text of the table: its key and its cells, where cell i belongs to language number i + 1.
struct Row {
    const char* key;
    // The array is sized by TextTable::LanguageCount, so a row's cell count follows that constant
    // rather than the four columns written below.
    const char* cells[TextTable::LanguageCount];
};

// The texts are kept byte for byte, including %d and %s markers, trailing spaces and colons,
// because FillModuleTable converts them without any other change.
const Row moduleRows[] = {
    {"IDS_0", {"Bolean variable with index %d is not initialized!", "", "", ""}},
    {"IDS_1", {"Integer variable with index %d is not initialized!", "", "", ""}},
    {"IDS_2", {"Unable to load COM ports enumeration. Error message '", "", "", ""}},
    {"IDS_3", {"Floating point variable with index %d is not initialized!", "", "", ""}},
    {"IDS_4", {"Timer with index %d is not initialized!", "", "", ""}},
    {"IDS_5", {"No name", "", "", ""}},
    {"IDS_6", {"Some scheme elements are not fully connected. Check scheme.", "", "", ""}},
    {"IDS_7", {"Log writing error. Message: ", "", "", ""}},
    {"IDS_8", {"Scheme contain unresolvable loop. Check scheme.", "", "", ""}},
    {"IDS_9", {"Can not write into closed port!!!", "", "", ""}},
    {"IDS_10", {"Command : ", "", "", ""}},
    {"IDS_11", {"write/read operation not synchronized!!!", "", "", ""}},
    {"IDS_12", {"Declaring word inside another word: ", "", "", ""}},
    {"IDS_13", {"Make contact", "", "", ""}},
    {"IDS_14", {"Serial port not opened! Cannot send to closed channel!", "", "", ""}},
    {"IDS_15", {"File thread reading error.\\nMessage: ", "", "", ""}},
    {"IDS_16", {"File thread writing error.\\nMessage: ", "", "", ""}},
    {"IDS_17", {"Wrong pin index", "", "", ""}},
    {"IDS_18", {"crc : ", "", "", ""}},
    {"IDS_19", {"Can't write into closed port.", "", "", ""}},
    {"IDS_20", {"XModem data sending.", "", "", ""}},
    {"IDS_21", {"Xmodem error: Spurious char or no C in 10 seconds", "", "", ""}},
    {"IDS_22", {"Xmodem error: No ACK or EOT", "", "", ""}},
    {"IDS_23", {"Programming finished!", "", "", ""}},
    {"IDS_24", {"Phrase : ", "", "", ""}},
    {"IDS_25", {"Xmodem error: Retry limit exceeded", "", "", ""}},
    {"IDS_26", {"Xmodem error: Transferring stopped by remote system.", "", "", ""}},
    {"IDS_27", {"Xmodem error: Spurious character received; ACK or NAK expected", "", "", ""}},
    {"IDS_28", {"Break contact", "", "", ""}},
    {"IDS_29", {"Analog comparator", "", "", ""}},
    {"IDS_30", {"Analog contact", "", "", ""}},
    {"IDS_31", {"SMS cell", "", "", ""}},
    {"IDS_32", {"Voice cell", "", "", ""}},
    {"IDS_33", {"Constant", "", "", ""}},
    {"IDS_34", {"Delay timer", "", "", ""}},
    {"IDS_35", {"Digital comparator", "", "", ""}},
    {"IDS_36", {"Negative transition", "", "", ""}},
    {"IDS_37", {"Positive transition", "", "", ""}},
    {"IDS_38", {"Pulse counter", "", "", ""}},
    {"IDS_39", {"Relay coil", "", "", ""}},
    {"IDS_40", {"Time comparator", "", "", ""}},
    {"IDS_41", {"Time counter", "", "", ""}},
    {"IDS_42", {"Display", "", "", ""}},
    {"IDS_44", {"Diagram format is too new.\\nCreated by Kolvane build: ", "", "", ""}},
    {"IDS_45", {"Deprecated format of diagram.\\nCreated by Kolvane build: ", "", "", ""}},
    {"IDS_46", {"Off-delay timer", "", "", ""}},
    {"IDS_55", {"changing '%s' property", "", "", ""}},
    {"IDS_56", {"change element properties", "", "", ""}},
    {"IDS_57", {"change position of ", "", "", ""}},
    {"IDS_58", {"change order of ", "", "", ""}},
    {"IDS_59", {"change points of ", "", "", ""}},
    {"IDS_60", {"element moving", "", "", ""}},
    {"IDS_61", {"element aligning", "", "", ""}},
    {"IDS_62", {"element creating", "", "", ""}},
    {"IDS_63", {"element deleting", "", "", ""}},
    {"IDS_64", {"group elements", "", "", ""}},
    {"IDS_65", {"ungroup elements", "", "", ""}},
    {"IDS_66", {"ungroup control(s)", "", "", ""}},
    {"IDS_67", {"duplicate control(s)", "", "", ""}},
    {"IDS_68", {"clone control(s)", "", "", ""}},
    {"IDS_69", {"change control(s) order", "", "", ""}},
    {"IDS_70", {"change control(s) points", "", "", ""}},
    {"IDS_71", {"reroute control(s)", "", "", ""}},
    {"IDS_72", {"change control(s) color", "", "", ""}},
    {"IDS_73", {"change control(s) properties", "", "", ""}},
    {"IDS_74", {"creating '%s' element", "", "", ""}},
    {"IDS_75", {"destroying '%s' element", "", "", ""}},
};
} // namespace

// Sets one cell per row and language, so the table gets rows times LanguageCount calls to Set.
// Keys are read as Latin-1 and cells as UTF-8, so only the cells may hold letters outside plain
// ASCII. For example, row IDS_5 yields Set("IDS_5", 1, "No name"), then Set("IDS_5", 2, cells[1]),
// and so on up to language LanguageCount.
void TlangManager::FillModuleTable(TextTable& table)
{
    // The range-for takes its length from the array itself, so adding or removing a row needs no
    // count to be kept in step.
    for (const Row& row : moduleRows)
        for (int language = 1; language <= TextTable::LanguageCount; ++language)
            table.Set(QString::fromLatin1(row.key), language, QString::fromUtf8(row.cells[language - 1]));
}
