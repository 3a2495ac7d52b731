// Diagram files from anyone through the real reader, the shipped element
// kinds and the converter: each fault of a hostile file is one small edit of
// a one-rung diagram (DI1 -> RO1 on device 1 of the shipped description), or
// of the diagrams of every kind and of the cells, and each either gives the
// sound program, or is refused at conversion with one box naming the element
// and no program, or fails the load as a whole naming the entry.
#include "../common/Patience.h"
#include "Prompter.h"
#include "ScriptedPrompter.h"
#include "u_Converter.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"
#include "u_SchemeChecker.h"
#include "u_XmlUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

// These are the three ways a case can end. Program: the converter's output contains `expected` and
// no box appears. Refused: the converter returns an empty program and exactly one box, which
// contains `expected`. ReaderError: `LoadDiagram` throws `TDiagramFileError`, whose text contains
// `expected`.
enum class Outcome { Program, Refused, ReaderError };

// An edit is a plain byte substitution on the fixture text. A case's edits run in order, each on
// the text left by the ones before. A later edit can therefore target a spot that an earlier edit
// made the first match, as `CoilNumber` does.
struct Edit
{
    // If `from` is not found, `ASSERT_GE` fails the case. A fixture change that removes the anchor
    // is caught, instead of the unedited file being tested silently.
    std::string from; // replaced where it first occurs in the file
    // An empty `to` deletes `from`.
    std::string to;
};

// The ids of the elements painted red on a refusal, in file order: one id,
// a list, or 0 for none.
struct RedIds
{
    // This list is compared for equality with the red elements gathered in `diagram.Controls()`
    // order. Both order and count matter.
    std::vector<uint32_t> ids;
    // The constructor is not explicit, so a Case can give a bare id such as 3 or 0. An id of 0
    // leaves the list empty.
    RedIds(uint32_t id = 0)
    {
        if (id)
            ids.push_back(id);
    }
    // The brace list covers refusals that paint two elements, such as two elements in one cell,
    // which give {3, 4}.
    RedIds(std::initializer_list<uint32_t> list) : ids(list) {}
};

// The fields after `outcome` have defaults, so most cases give four or five values. By default no
// element is red, the base is the one-rung file and the load shows no warning.
struct Case
{
    const char* fault;
    std::vector<Edit> edits;
    Outcome outcome;
    // The match uses `contains`, so a leading part of a long message is enough.
    std::string expected; // a part of the program, of the box, or of the reader's error
    RedIds red = 0;
    // This is a key into `fixtures`. It must be one of the four names the fixture constructor
    // reads, or `fixtures.at` throws.
    const char* base = "rung.lds";
    // When this is not empty, the load must show exactly one prompt, and its text must contain
    // this.
    std::string loadWarning; // a part of the one warning the load shows; empty: none
};

// The name of the fixture that holds every element kind. It is both the file name under fixtures/
// and the key in `fixtures`.
const char* const kAllKinds = "all-kinds.lds";
// The name of the fixture with the display cell and the time comparator. The display (id 6) and
// the time comparator (id 18) take the range cases.
const char* const kCells = "cells.lds";
// DI1 and DI2 in series driving RO1.
const char* const kContacts = "contacts.lds";
// A wire from the left rail's second point to DI2's input.
const std::string kRailToSecondContact =
    "<connector id=\"10\">\n\t\t<io>\n\t\t\t<pin x=\"5000\" y=\"155000\" linkid=\"1\" />\n"
    "\t\t\t<pin x=\"205000\" y=\"55000\" linkid=\"4\" />\n\t\t</io>\n\t</connector>\n</diagram>";
// In `kAllKinds`, the cases that use this expect the refusal to name constant C2 and paint element
// 22.
Edit ConstantType(const std::string& type)
{
    // Only the first "<type>integer</type>" is replaced, so the new type text lands on that one
    // element.
    return {"<type>integer</type>", "<type>" + type + "</type>"};
}
// All three cases whose device cannot be found in the list expect this message.
const std::string kNoDevice = "The diagram has no device of the device list.";

// These are the contact's two pin lines exactly as they stand in rung.lds, tabs included. A match
// needs the exact whitespace, and the first match is the contact's because it comes before the
// coil.
const std::string kContactPins = "<pin x=\"0\" y=\"55\" type=\"input\" valuetype=\"boolean\" />\n"
                                 "\t\t\t<pin x=\"100\" y=\"55\" type=\"output\" valuetype=\"boolean\" />";
// This is the whole io block. Replacing its first match strips the contact's pins. Prefixing it
// with the coil's `<cid>` makes the match the coil's block instead.
const std::string kIo = "<io>\n\t\t\t" + kContactPins + "\n\t\t</io>";
// This is the closing line of EXEC for the default period "0.1". The Period cases expect their own
// form of it, such as " 2.0 1 TIMER! EXEC ;".
const std::string kTimerLine = " 0.1 1 TIMER! EXEC ;\r\n";

// The contact is the only element of rung.lds whose type is DI, so this retypes the contact alone.
Edit ContactType(const std::string& type)
{
    return {"<type>DI</type>", "<type>" + type + "</type>"};
}
// The contact's number comes first in the file. This edit alone therefore never reaches the coil,
// which needs `CoilNumber`.
Edit ContactNumber(const std::string& number)
{
    return {"<number>1</number>", "<number>" + number + "</number>"};
}
// This retypes the coil, whose type RO is the only one in rung.lds.
Edit CoilType(const std::string& type)
{
    return {"<type>RO</type>", "<type>" + type + "</type>"};
}
// The coil's number is the second "number" of the file; the contact's is
// made 2 first so that the coil's comes first.
std::vector<Edit> CoilNumber(const std::string& number)
{
    // Example: `CoilNumber("0")` first turns the contact's 1 into 2. The next first
    // "<number>1</number>" is then the coil's, which gives DI2 and RO0, and the expected box says
    // "Element RO0 uses RO pin 0".
    return {{"<number>1</number>", "<number>2</number>"},
            {"<number>1</number>", "<number>" + number + "</number>"}};
}
// rung.lds has an empty `<variables />` element, so a single item goes inside it. The reader then
// checks its index against its type's pool: 1..128 for bool and 1..64 for timer, as the expected
// errors show.
Edit Item(const std::string& item)
{
    return {"<variables />", "<variables>" + item + "</variables>"};
}
// This edits the diagram's main cycle period attribute. The reader checks it before any
// conversion, so a bad period ends as ReaderError and never as a box.
Edit Period(const std::string& period)
{
    return {"period=\"0.1\"", "period=\"" + period + "\""};
}

// The cases are built in three vectors and joined. Each case starts from a fresh copy of its base
// file, and the prompter is cleared per case, so the order of the cases does not matter.
std::vector<Case> Cases()
{
    // The edit-free first case fixes the baseline rung that the edits depart from. Several rows
    // here read at their limits. "contact number 2147483647" still fits 32 bits and is refused as
    // a pin the device lacks, while 4294967298 is refused as a number that names no pin. A type of
    // -1 with number 3 produces the element name "-13", so the name is the type text followed by
    // the number. The period rows show the point being normalised: ".5" becomes "0.5", "5."
    // becomes "5.0" and "2" becomes "2.0".
    std::vector<Case> cases = {
        {"the rung itself", {}, Outcome::Program, ": EXEC    1 DI? 1 RO!\r\n" + kTimerLine},
        // Pin types that are no pin of the device.
        {"contact type NaN",
         {ContactType("NaN")},
         Outcome::Refused,
         "Element NaN1 uses the pin type \"NaN\", which the diagram's device does not have.",
         3},
        {"coil type inf", {CoilType("inf")}, Outcome::Refused, "Element inf1 uses the pin type \"inf\"", 4},
        {"contact type in another case",
         {ContactType("di")},
         Outcome::Refused,
         "Element di1 uses the pin type \"di\"",
         3},
        {"contact type -1",
         {ContactType("-1"), ContactNumber("3")},
         Outcome::Refused,
         "Pin type \"-1\" of element -13 cannot stand in the program.",
         3},
        {"contact type %d",
         {ContactType("%d"), ContactNumber("2")},
         Outcome::Refused,
         "Pin type \"%d\" of element %d2",
         3},
        {"coil type with a comma", {CoilType(",5")}, Outcome::Refused, "Pin type \",5\" of element ,51", 4},
        {"coil type that adds words", {CoilType("RO! 1 DO")}, Outcome::Refused, "Pin type \"RO! 1 DO\"", 4},
        {"contact on an analog input",
         {ContactType("AI")},
         Outcome::Refused,
         "Element AI1 uses the pin type \"AI\"",
         3},
        {"coil on an input", {CoilType("DI")}, Outcome::Refused, "Element DI1 uses the pin type \"DI\"", 4},
        {"coil on the marker word",
         {CoilType("FLAG")},
         Outcome::Refused,
         "Element FLAG1 uses the pin type \"FLAG\"",
         4},
        // Pin numbers the device does not have.
        {"contact number 0",
         {ContactNumber("0")},
         Outcome::Refused,
         "Element DI0 uses DI pin 0, which the diagram's device does not have.",
         3},
        {"contact number 99", {ContactNumber("99")}, Outcome::Refused, "Element DI99 uses DI pin 99", 3},
        {"contact number 2147483647",
         {ContactNumber("2147483647")},
         Outcome::Refused,
         "uses DI pin 2147483647",
         3},
        {"coil number 0", CoilNumber("0"), Outcome::Refused, "Element RO0 uses RO pin 0", 4},
        {"coil marker 99",
         [] {
             // An immediately invoked lambda lets a single initializer hold `CoilNumber`'s two
             // edits plus a third. `CoilType` runs after the number edits, and its
             // "<type>RO</type>" anchor is unchanged by them.
             std::vector<Edit> edits = CoilNumber("99");
             edits.push_back(CoilType("M"));
             return edits;
         }(),
         Outcome::Refused, "Element M99 uses M pin 99", 4},
        // Pin numbers that are no whole number are refused naming the text,
        // never taken for "no pin chosen".
        {"contact number 2.0",
         {ContactNumber("2.0")},
         Outcome::Refused,
         "The pin number \"2.0\" of element Make contact at row 1, column 2 names no pin",
         3},
        {"contact number 1e0",
         {ContactNumber("1e0")},
         Outcome::Refused,
         "The pin number \"1e0\" of element",
         3},
        {"contact number 2 DROP",
         {ContactNumber("2 DROP")},
         Outcome::Refused,
         "The pin number \"2 DROP\" of element",
         3},
        {"contact number 4294967298",
         {ContactNumber("4294967298")},
         Outcome::Refused,
         "The pin number \"4294967298\" of element",
         3},
        {"coil number 2.0", CoilNumber("2.0"), Outcome::Refused,
         "The pin number \"2.0\" of element Relay coil at row 1, column 3 names no pin", 4},
        {"coil number 4294967298", CoilNumber("4294967298"), Outcome::Refused,
         "The pin number \"4294967298\"", 4},
        // Pins the device has, the contact on an output among them.
        {"contact on relay output 4 and coil on marker 16",
         [] {
             // The net effect: the contact's number becomes 2 through `CoilNumber`, the coil
             // becomes M16 and the contact's type becomes RO. The rung then reads "2 RO? 16
             // FLAG!", a program rather than a refusal, because RO2 and marker 16 exist on the
             // device.
             std::vector<Edit> edits = CoilNumber("16");
             edits.push_back(CoilType("M"));
             edits.push_back(ContactType("RO"));
             return edits;
         }(),
         Outcome::Program, ": EXEC    2 RO? 16 FLAG!\r\n"},
        // Variable indexes outside their pool.
        {"flag index -1",
         {Item("<item index=\"-1\" type=\"bool\">1</item>")},
         Outcome::ReaderError,
         "The variable item's index \"-1\" is outside 1..128 of its type bool"},
        {"flag index 0",
         {Item("<item index=\"0\" type=\"bool\">1</item>")},
         Outcome::ReaderError,
         "index \"0\" is outside"},
        {"timer index 65",
         {Item("<item index=\"65\" type=\"timer\">1</item>")},
         Outcome::ReaderError,
         "index \"65\" is outside 1..64 of its type timer"},
        {"flag index 2147483647",
         {Item("<item index=\"2147483647\" type=\"bool\">1</item>")},
         Outcome::ReaderError,
         "index \"2147483647\" is outside"},
        {"int index -2147483648",
         {Item("<item index=\"-2147483648\" type=\"int\">1</item>")},
         Outcome::ReaderError,
         "index \"-2147483648\" is outside"},
        {"flag index 65 is a flag of the pool",
         {Item("<item index=\"65\" type=\"bool\">1</item>")},
         Outcome::Program,
         ": INIT 1 65 FLAG! ;\r\n"},
        // A period is a positive decimal and reaches the program with its
        // point; any other is refused by the reader, never replaced.
        {"period 2", {Period("2")}, Outcome::Program, " 2.0 1 TIMER! EXEC ;\r\n"},
        {"period 10", {Period("10")}, Outcome::Program, " 10.0 1 TIMER! EXEC ;\r\n"},
        {"period .5", {Period(".5")}, Outcome::Program, " 0.5 1 TIMER! EXEC ;\r\n"},
        {"period 5.", {Period("5.")}, Outcome::Program, " 5.0 1 TIMER! EXEC ;\r\n"},
        {"period 12.5", {Period("12.5")}, Outcome::Program, " 12.5 1 TIMER! EXEC ;\r\n"},
        {"period 0", {Period("0")}, Outcome::ReaderError, "The main cycle period \"0\" is not"},
        {"period 00000", {Period("00000")}, Outcome::ReaderError, "period \"00000\" is not"},
        {"period 0.", {Period("0.")}, Outcome::ReaderError, "period \"0.\" is not"},
        {"period 0.000", {Period("0.000")}, Outcome::ReaderError, "period \"0.000\" is not"},
        {"period 0.1 DROP", {Period("0.1 DROP")}, Outcome::ReaderError, "period \"0.1 DROP\" is not"},
        {"period of 60 digits",
         {Period(std::string(60, '1'))},
         Outcome::ReaderError,
         "period \"" + std::string(40, '1') + "...\" is not"},
        // Elements without the pins of their kind.
        {"contact without io",
         {{kIo, ""}},
         Outcome::ReaderError,
         "element 3 (TLDMakeContact): pin 1 (input) is missing"},
        {"coil without io",
         {{"<cid>TLDRelayCoil</cid>\n\t\t" + kIo, "<cid>TLDRelayCoil</cid>"}},
         Outcome::ReaderError,
         "element 4 (TLDRelayCoil): pin 1 (input) is missing"},
        {"contact with its input pin only",
         {{kContactPins, "<pin x=\"0\" y=\"55\" type=\"input\" />"}},
         Outcome::ReaderError,
         "element 3 (TLDMakeContact): pin 2 (output) is missing"},
        {"contact with an empty io", {{kIo, "<io />"}}, Outcome::ReaderError, "pin 1 (input) is missing"},
        {"coil with both pins outputs",
         {{"<cid>TLDRelayCoil</cid>\n\t\t<io>\n\t\t\t<pin x=\"0\" y=\"55\" type=\"input\"",
           "<cid>TLDRelayCoil</cid>\n\t\t<io>\n\t\t\t<pin x=\"0\" y=\"55\" type=\"output\""}},
         Outcome::ReaderError,
         "element 4 (TLDRelayCoil): pin 1 (input) has another direction"},
        {"contact with a third pin",
         {{kContactPins, kContactPins + "<pin x=\"50\" y=\"0\" type=\"input\" />"}},
         Outcome::ReaderError,
         "element 3 (TLDMakeContact): 3 pins where the kind has 2"},
    };
    // Huge texts are refused at once, and the box shows only their start.
    cases.push_back(
        {"contact type of a million letters",
         {ContactType(std::string(1000000, 'A'))},
         Outcome::Refused,
         "Pin type \"" + std::string(40, 'A') + "...\" of element " + std::string(40, 'A') + "...",
         3});
    // These cases cover element size and position, wires that lead nowhere, unknown classes,
    // nesting, the device attribute, option ranges in the all-kinds and cells fixtures, where
    // wires end, overlapping cells and value types. Each anchor's first match lies on the element
    // whose id is given as red.
    const std::vector<Case> more = {
        // Elements of no width or height, which nobody could see or wire.
        {"contact of width 0",
         {{"<element id=\"3\" left=\"105000\" top=\"0\">",
           "<element id=\"3\" left=\"105000\" top=\"0\" realwidth=\"0\">"}},
         Outcome::ReaderError,
         "element 3 (TLDMakeContact): attribute \"realwidth\" holds 0, which is not between 1 and "
         "1073741824"},
        {"contact of a negative height",
         {{"<element id=\"3\" left=\"105000\" top=\"0\">",
           "<element id=\"3\" left=\"105000\" top=\"0\" realheight=\"-100000\">"}},
         Outcome::ReaderError,
         "element 3 (TLDMakeContact): attribute \"realheight\" holds -100000"},
        {"contact placed beyond 32 bits",
         {{"left=\"105000\"", "left=\"4294967297\""}},
         Outcome::ReaderError,
         "element 3 (TLDMakeContact): attribute \"left\" holds \"4294967297\", which is no 32-bit whole "
         "number"},
        // Wires that lead nowhere and elements nobody knows fail the load.
        {"contact deleted from under its wires",
         {{"<element id=\"3\"", "<element id=\"9\""}},
         Outcome::ReaderError,
         "wire 6: end A names no element of the diagram"},
        {"wire to a connector",
         {{"linkid=\"3\" />\n\t\t</io>\n\t</connector>", "linkid=\"6\" />\n\t\t</io>\n\t</connector>"}},
         Outcome::ReaderError,
         "wire 5: end B names no element of the diagram"},
        {"contact of an unknown class",
         {{"<cid>TLDMakeContact</cid>", "<cid>tldx</cid>"}},
         Outcome::ReaderError,
         "element 3 is of the unknown class \"tldx\""},
        {"coil of an unknown class",
         {{"<cid>TLDRelayCoil</cid>", "<cid>TLDLamp</cid>"}},
         Outcome::ReaderError,
         "element 4 is of the unknown class \"TLDLamp\""},
        {"class name of 5000 letters",
         {{"<cid>TLDRelayCoil</cid>", "<cid>" + std::string(5000, 'x') + "</cid>"}},
         Outcome::ReaderError,
         "element 4 is of the unknown class \"" + std::string(40, 'x') + "...\""},
        {"coil nested in the contact",
         {{"</options>\n\t</element>\n\t<element id=\"4\"", "</options>\n\t<element id=\"4\""},
          {"</element>\n\t<connector", "</element>\n\t</element>\n\t<connector"}},
         Outcome::ReaderError,
         "element 3 holds another element"},
        // A wire inside an element is never read: the element would look
        // unwired.
        {"wire nested in the coil",
         {{"\t<connector id=\"7\">\n\t\t<io>\n\t\t\t<pin x=\"305000\" y=\"55000\" linkid=\"4\" />\n"
           "\t\t\t<pin x=\"305000\" y=\"55000\" linkid=\"2\" />\n\t\t</io>\n\t</connector>\n",
           ""},
          {"<type>RO</type>\n\t\t</options>",
           "<type>RO</type>\n\t\t</options>\n\t\t<connector id=\"7\"><io><pin x=\"305000\" y=\"55000\" "
           "linkid=\"4\" /><pin x=\"305000\" y=\"55000\" linkid=\"2\" /></io></connector>"}},
         Outcome::ReaderError,
         "element 4 holds a wire"},
        // An element without a name is named by its kind and its cell.
        {"contact without a pin number",
         {{"<number>1</number>", ""}},
         Outcome::Refused,
         "These elements have no pin chosen: Make contact at row 1, column 2.",
         3},
        // Without a device of the list nothing can be checked: no program.
        {"no device attribute", {{" device=\"1\"", ""}}, Outcome::Refused, kNoDevice},
        {"device -1", {{"device=\"1\"", "device=\"-1\""}}, Outcome::Refused, kNoDevice},
        {"device the list lacks",
         {{"device=\"1\"", "device=\"77\""}},
         Outcome::Refused,
         kNoDevice,
         0,
         "rung.lds",
         "The device with id 77 is not in the device list"},
        // Options beyond what their frames allow never reach the program.
        {"every kind as drawn", {}, Outcome::Program, " 1.50 ", 0, kAllKinds},
        {"delay 1e300",
         {{"<delay>1.5</delay>", "<delay>1e300</delay>"}},
         Outcome::Refused,
         "The delay 1e+300 of element TON1 is not between 0.01 and 21474836.47.",
         8,
         kAllKinds},
        {"delay -5",
         {{"<delay>2</delay>", "<delay>-5</delay>"}},
         Outcome::Refused,
         "The delay -5 of element TOF",
         11,
         kAllKinds},
        {"delay 0",
         {{"<delay>1.5</delay>", "<delay>0</delay>"}},
         Outcome::Refused,
         "The delay 0 of element TON1",
         8,
         kAllKinds},
        {"float constant 1e39",
         {{"<value>2.5</value>", "<value>1e39</value>"}},
         Outcome::Refused,
         "The value 1e+39 of element",
         4,
         kAllKinds},
        {"integer constant 3e9",
         {{"<value>3</value>", "<value>3e9</value>"}},
         Outcome::Refused,
         "The value 3000000000 of element",
         22,
         kAllKinds},
        {"time counter precision 4",
         {{"<precision>1</precision>", "<precision>4</precision>"}},
         Outcome::Refused,
         "The precision \"4\" of element",
         27,
         kAllKinds},
        {"cells as drawn", {}, Outcome::Program, " 2 1 PRINT ", 0, kCells},
        {"display at its last cell",
         {{"<x>2</x>", "<x>14</x>"}, {"<y>1</y>", "<y>5</y>"}},
         Outcome::Program,
         " 14 5 PRINT ",
         0,
         kCells},
        {"display column 15",
         {{"<x>2</x>", "<x>15</x>"}},
         Outcome::Refused,
         "The column \"15\" of element",
         6,
         kCells},
        {"display row 6",
         {{"<y>1</y>", "<y>6</y>"}},
         Outcome::Refused,
         "The row \"6\" of element",
         6,
         kCells},
        {"display row -1",
         {{"<y>1</y>", "<y>-1</y>"}},
         Outcome::Refused,
         "The row \"-1\" of element",
         6,
         kCells},
        {"time comparator hour 23",
         {{"<hour>8</hour>", "<hour>23</hour>"}},
         Outcome::Program,
         "23 ",
         0,
         kCells},
        {"time comparator hour 24",
         {{"<hour>8</hour>", "<hour>24</hour>"}},
         Outcome::Refused,
         "The hour \"24\" of element",
         18,
         kCells},
        {"time comparator minute 60",
         {{"<minute>0</minute>", "<minute>60</minute>"},
          {"<useminute>0</useminute>", "<useminute>1</useminute>"}},
         Outcome::Refused,
         "The minute \"60\" of element",
         18,
         kCells},
        {"time comparator second -1",
         {{"<second>0</second>", "<second>-1</second>"},
          {"<usesecond>0</usesecond>", "<usesecond>1</usesecond>"}},
         Outcome::Refused,
         "The second \"-1\" of element",
         18,
         kCells},
        {"time comparator year 1999",
         {{"<year>2026</year>", "<year>1999</year>"}, {"<useyear>0</useyear>", "<useyear>1</useyear>"}},
         Outcome::Refused,
         "The year \"1999\" of element",
         18,
         kCells},
        // Wires are attached per pin.
        {"two contacts as drawn", {}, Outcome::Program, ": EXEC     1 DI? 2 DI? AND 1 RO!\r\n", 0, kContacts},
        {"wire end one unit off the second contact's input pin",
         {{"<pin x=\"205000\" y=\"55000\" linkid=\"4\" />", "<pin x=\"205001\" y=\"55000\" linkid=\"4\" />"}},
         Outcome::Refused,
         "A wire ends on element DI2 away from its pins.",
         4,
         kContacts},
        {"both wire ends of a contact on its input pin",
         {{"<pin x=\"205000\" y=\"55000\" linkid=\"3\" />", "<pin x=\"105000\" y=\"55000\" linkid=\"3\" />"}},
         Outcome::Refused,
         "Pin 2 of element DI1 has no wire.",
         3},
        // Wire ends on a rail lie on its link points, one a row.
        {"left rail end in the middle of the canvas",
         {{"<pin x=\"5000\" y=\"55000\" linkid=\"1\" />", "<pin x=\"300000\" y=\"55000\" linkid=\"1\" />"}},
         Outcome::Refused,
         "The wire from the left rail to DI1 ends on a power rail away from the rail's link points.",
         3},
        {"right rail end between two rows' link points",
         {{"rows=\"1\"", "rows=\"2\""},
          {"<pin x=\"305000\" y=\"55000\" linkid=\"2\" />", "<pin x=\"305000\" y=\"70000\" linkid=\"2\" />"}},
         Outcome::Refused,
         "The wire from RO1 to the right rail ends on a power rail away from the rail's link points.",
         4},
        {"right rail end on the second row's link point",
         {{"rows=\"1\"", "rows=\"2\""},
          {"<pin x=\"305000\" y=\"55000\" linkid=\"2\" />",
           "<pin x=\"305000\" y=\"155000\" linkid=\"2\" />"}},
         Outcome::Program,
         ": EXEC    1 DI? 1 RO!\r\n"},
        // The left rail is always on: an output joined to it is refused.
        {"second contact's input also on the left rail",
         {{"rows=\"1\"", "rows=\"2\""}, {"</diagram>", kRailToSecondContact}},
         Outcome::Refused,
         "The outputs of these elements are joined to the left rail, which is always on: DI1.",
         3,
         kContacts},
        // No two elements in one cell.
        {"second contact on the first",
         {{"<element id=\"4\" left=\"205000\"", "<element id=\"4\" left=\"105000\""}},
         Outcome::Refused,
         "Elements DI1 and DI2 lie in the same cell.",
         {3, 4},
         kContacts},
        {"second contact half a cell below the first",
         {{"<element id=\"4\" left=\"205000\" top=\"0\"", "<element id=\"4\" left=\"105000\" top=\"50000\""}},
         Outcome::Refused,
         "Elements DI1 and DI2 lie in the same cell.",
         {3, 4},
         kContacts},
        {"coil half over the second contact",
         {{"<element id=\"5\" left=\"305000\"", "<element id=\"5\" left=\"255000\""}},
         Outcome::Refused,
         "Elements DI2 and RO1 lie in the same cell.",
         {4, 5},
         kContacts},
        // Value types as the canvas allows them.
        {"constant of type int",
         {ConstantType("int")},
         Outcome::Refused,
         "Constant C2 has the type \"int\";",
         22,
         kAllKinds},
        {"constant of type x",
         {ConstantType("x")},
         Outcome::Refused,
         "Constant C2 has the type \"x\";",
         22,
         kAllKinds},
        {"constant of a pin type",
         {ConstantType("DI")},
         Outcome::Refused,
         "Constant C2 has the type \"DI\";",
         22,
         kAllKinds},
        {"constant of type boolean",
         {ConstantType("boolean")},
         Outcome::Refused,
         "Constant C2 has the type \"boolean\";",
         22,
         kAllKinds},
        {"float constant into the digital comparator",
         {ConstantType("float")},
         Outcome::Refused,
         "The wire from C2 to CMP2 joins pins that cannot be joined.",
         {22, 24},
         kAllKinds},
        {"analog input into a digital comparator",
         {{"<cid>TLDAnalogComparator</cid>", "<cid>TLDDigitalComparator</cid>"},
          {"name=\"in1\" type=\"input\" valuetype=\"float\"",
           "name=\"in1\" type=\"input\" valuetype=\"integer\""},
          {"name=\"in2\" type=\"input\" valuetype=\"float\"",
           "name=\"in2\" type=\"input\" valuetype=\"integer\""}},
         Outcome::Refused,
         "The wire from AI 1 to CMP1 joins pins that cannot be joined.",
         {3, 6},
         kAllKinds},
        // A kind's pins have its own value types, whatever the file marks
        // them: the wire rules and the code see the kind's.
        {"analog comparator made digital, its pins still marked float",
         {{"<cid>TLDAnalogComparator</cid>", "<cid>TLDDigitalComparator</cid>"}},
         Outcome::Refused,
         "The wire from AI 1 to CMP1 joins pins that cannot be joined.",
         {3, 6},
         kAllKinds},
        {"digital comparator's pins marked float",
         {{"name=\"in1\" type=\"input\" valuetype=\"integer\"",
           "name=\"in1\" type=\"input\" valuetype=\"float\""},
          {"name=\"in2\" type=\"input\" valuetype=\"integer\"",
           "name=\"in2\" type=\"input\" valuetype=\"float\""}},
         Outcome::Program,
         " 1.50 ",
         0,
         kAllKinds},
        {"contact's pins without value types",
         {{kContactPins,
           "<pin x=\"0\" y=\"55\" type=\"input\" />\n\t\t\t<pin x=\"100\" y=\"55\" type=\"output\" />"}},
         Outcome::Program,
         ": EXEC    1 DI? 1 RO!\r\n"},
        {"time comparator interval of 301 digits",
         {{"<interval>1</interval>", "<interval>1" + std::string(300, '0') + "</interval>"}},
         Outcome::Refused,
         "The interval 1e+300 of element",
         18,
         kCells},
    };
    // This appends after the first group, so `cases` now holds both groups in order.
    cases.insert(cases.end(), more.begin(), more.end());
    // Whole numbers beyond 32 bits are never wrapped or taken for a default:
    // they are refused by the range of their frame, shown as written.
    const std::vector<Case> wide = {
        {"display column 2147483648",
         {{"<x>2</x>", "<x>2147483648</x>"}},
         Outcome::Refused,
         "The column \"2147483648\" of element",
         6,
         kCells},
        {"display row 4294967297",
         {{"<y>1</y>", "<y>4294967297</y>"}},
         Outcome::Refused,
         "The row \"4294967297\" of element",
         6,
         kCells},
        {"display column -4294967296",
         {{"<x>2</x>", "<x>-4294967296</x>"}},
         Outcome::Refused,
         "The column \"-4294967296\" of element",
         6,
         kCells},
        {"time counter precision 2147483648",
         {{"<precision>1</precision>", "<precision>2147483648</precision>"}},
         Outcome::Refused,
         "The precision \"2147483648\" of element",
         27,
         kAllKinds},
        {"time comparator hour 4294967304",
         {{"<hour>8</hour>", "<hour>4294967304</hour>"}},
         Outcome::Refused,
         "The hour \"4294967304\" of element",
         18,
         kCells},
        {"week-day mask 127",
         {{"<days>62</days>", "<days>127</days>"}},
         Outcome::Program,
         ": OnTimer3 WDAY? 0 =  WDAY? 1 =  OR WDAY? 2 =  OR\r\n WDAY? 3 =  OR WDAY? 4 =  OR WDAY? 5 =  OR "
         "WDAY?\r\n"
         " 6 =  OR TIME? ",
         0,
         kCells},
        {"week-day mask 128",
         {{"<days>62</days>", "<days>128</days>"}},
         Outcome::Refused,
         "The week-day mask \"128\" of element",
         18,
         kCells},
        {"week-day mask 255",
         {{"<days>62</days>", "<days>255</days>"}},
         Outcome::Refused,
         "The week-day mask \"255\" of element",
         18,
         kCells},
        {"week-day mask -1",
         {{"<days>62</days>", "<days>-1</days>"}},
         Outcome::Refused,
         "The week-day mask \"-1\" of element",
         18,
         kCells},
    };
    // The third group goes last, and `Cases()` returns all three.
    cases.insert(cases.end(), wide.begin(), wide.end());
    return cases;
}

// Each TEST_F gets a fresh instance. Members are built in declaration order, so `prompter` exists
// before `guard`, and `deviceDocument` before the constructor body derives `devices` from it.
struct HostileDiagram : ::testing::Test
{
    ScriptedPrompter prompter;
    // The guard is built from `prompter`, so it must stay declared after it. Members are destroyed
    // in reverse order, so the guard goes before the prompter does.
    PrompterGuard guard{prompter};
    // Loaded in the constructor from the shipped device_conf.xml and kept for the fixture's
    // lifetime.
    pugi::xml_document deviceDocument;
    // This list is passed to `LoadDiagram` and is also returned by the device-source lambda. The
    // lambda captures `this`, which is valid because the fixture outlives each diagram.
    IDevices devices;
    // The directory is removed together with the fixture. Every case rewrites the same hostile.lds
    // inside it.
    QTemporaryDir dir;
    // Maps each fixture name to its raw bytes. Each file is read once here, and every case edits a
    // copy.
    std::map<std::string, QByteArray> fixtures;

    // The element kinds are registered before any diagram is read. The device file and the
    // fixtures are checked with EXPECT, not ASSERT, so a missing fixture still lets the other
    // cases run.
    HostileDiagram()
    {
        RegisterElementKinds();
        // `KS_SOURCE_DIR` makes the path absolute, so the test does not depend on the working
        // directory.
        EXPECT_TRUE(deviceDocument.load_file(KS_SOURCE_DIR "/editor/data/device_conf.xml"));
        devices = DevicesOfDocument(deviceDocument);
        for (const char* name : {"rung.lds", kAllKinds, kCells, kContacts}) {
            QFile file(QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/") +
                       QString::fromLatin1(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            // This entry is stored even if opening failed, as an empty array. Every edit on that
            // base then fails its `ASSERT_GE` rather than passing on nothing.
            fixtures[name] = file.readAll();
        }
    }
};

} // namespace

TEST_F(HostileDiagram, EachFaultGivesTheSoundProgramOrIsRefusedNamingTheElement)
{
    // Each iteration is independent: a fresh copy of the text, a fresh diagram and a cleared
    // prompter. `SCOPED_TRACE` names the case in every failure inside it.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.fault);
        // This stops boxes left over from the previous case from counting toward this one.
        prompter.Clear();
        // A copy, so the edits never alter the stored fixture.
        QByteArray text = fixtures.at(c.base);
        for (const Edit& edit : c.edits) {
            const qsizetype at = text.indexOf(edit.from.c_str());
            ASSERT_GE(at, 0) << edit.from;
            // The replacement spans `from`'s length. A `to` of a different length shifts the rest,
            // which later edits of the same case then search.
            text.replace(at, qsizetype(edit.from.size()), QByteArray::fromStdString(edit.to));
        }
        const QString path = dir.filePath(QStringLiteral("hostile.lds"));
        QFile file(path);
        // Truncate matters because a shorter text must not keep the previous case's tail beyond
        // its end.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();

        // CPU time of this thread is measured from before the load until after conversion. The
        // 2-second bound below must hold even for the million-letter type and the 301-digit
        // interval.
        const auto started = patience::ThreadCpuTime();
        TFlexDiagram diagram;
        // The lambda's deduced return type is `IDevices`, so each call hands out a copy of the
        // fixture's list.
        diagram.SetDeviceSource([this] { return devices; });
        try {
            // A load that does not throw must report `Loaded`. A rejected file shows up only as a
            // `TDiagramFileError`.
            EXPECT_EQ(diagram.LoadDiagram(path, devices), DiagramFormat::Loaded);
        } catch (const TDiagramFileError& error) {
            // A throw from a case that expects a program or a refusal fails here.
            EXPECT_EQ(c.outcome, Outcome::ReaderError) << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains(QString::fromStdString(c.expected)))
                << error.Text().toStdString();
            // The error stays within the path's length plus 200 characters. Huge texts must be
            // cut, as in the 40-character "..." forms expected above.
            EXPECT_LT(error.Text().size(), path.size() + 200) << error.Text().left(300).toStdString();
            // After a failed load the diagram holds exactly two controls, so no element of the
            // hostile file remains half-read.
            EXPECT_EQ(diagram.Controls().size(), 2u) << "only the rails stay";
            continue;
        }
        // The load succeeded, but the case expected the reader to reject it.
        if (c.outcome == Outcome::ReaderError) {
            ADD_FAILURE() << "the file was read";
            continue;
        }
        // A load warning is allowed only where the case names one, and then there must be exactly
        // one.
        if (c.loadWarning.empty()) {
            EXPECT_TRUE(prompter.Prompts().empty()) << prompter.Texts().join("|").toStdString();
        } else {
            ASSERT_EQ(prompter.Prompts().size(), 1u);
            EXPECT_TRUE(prompter.Texts().front().contains(QString::fromStdString(c.loadWarning)))
                << prompter.Texts().front().toStdString();
        }
        // The prompter is cleared again so conversion starts from zero boxes. Otherwise an
        // expected load warning would count as a second box.
        prompter.Clear();
        TSchemeSource source;
        // A non-owning pointer to the diagram, which lives until the end of this iteration.
        source.canvas = &diagram;
        source.model = diagram.GetModel();
        source.period = diagram.Period();
        // An empty result means conversion refused.
        const QString program = TSchemeConverter::Convert(source);
        EXPECT_LT(patience::ThreadCpuTime() - started, std::chrono::seconds(2));
        // For a program outcome, `expected` must appear in the program and no box may have been
        // shown.
        if (c.outcome == Outcome::Program) {
            EXPECT_TRUE(program.contains(QString::fromStdString(c.expected))) << program.toStdString();
            EXPECT_TRUE(prompter.Prompts().empty()) << prompter.Texts().join("|").toStdString();
            continue;
        }
        // A refusal must give exactly an empty string and exactly one box.
        EXPECT_EQ(program, QString());
        EXPECT_EQ(prompter.Prompts().size(), 1u) << prompter.Texts().join("|").toStdString();
        // The `EXPECT_EQ` above does not stop the test, so this guards against calling `front()`
        // on an empty list.
        if (prompter.Prompts().empty())
            continue;
        const QString box = prompter.Prompts().front().text;
        EXPECT_TRUE(box.contains(QString::fromStdString(c.expected))) << box.left(300).toStdString();
        // The box stays under 300 characters even when the input held a million letters.
        EXPECT_LT(box.size(), 300);
        // Collects the elements painted `TSchemeChecker::Red`, in `Controls()` order. Controls
        // that are not `TLDElement` are skipped by the cast.
        std::vector<uint32_t> red;
        for (const TFlexControl* control : diagram.Controls())
            if (const auto* element = dynamic_cast<const TLDElement*>(control))
                if (element->GetColor() == TSchemeChecker::Red)
                    red.push_back(element->ID());
        // An exact match, so an element painted wrongly and a right one left unpainted both fail.
        // Cases with a Refused outcome and default red expect no red element.
        EXPECT_EQ(red, c.red.ids);
    }
}
