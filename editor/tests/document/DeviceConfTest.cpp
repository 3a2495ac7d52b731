/*
 * Checks the device-list views over a pugixml document. DevicesOfDocument turns a document into an
 * IDevices view, and IDevice, IDevicePins, IDevicePin and IDeviceFeatures read and edit the XML
 * under it in place, so edits made through any view show in the document's text. The tests cover
 * the shipped list against its schema, exact feature matching, children created on first request,
 * pin edits that survive SaveDeviceDocument and a reload, list bounds, iteration, id handling with
 * logging, null views, save failure, ReadDeviceList's diagnosis of bad bytes, and saving over a
 * file with a long name. Each test owns its document and shares nothing with the others.
 */
#include "device_conf.h"
#include "u_XmlUtil.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <iterator>
#include <vector>

namespace {
// KS_SOURCE_DIR is joined to the literal by string-literal concatenation, so the tests read the
// data files from the source tree at a path fixed at build time.
const QString ShippedFile = QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml");
const QString Schema = QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.rng");

// ASSERT_TRUE inside a void helper returns only from the helper, so on a parse failure the caller
// goes on with an empty document while the test is already marked failed.
void Parse(pugi::xml_document& document, const char* text)
{
    ASSERT_TRUE(document.load_string(text)) << text;
}

// Collects each pin's VariableName in index order so that a whole list can be compared with one
// QStringList.
QStringList PinNames(const IDevicePins& pins)
{
    QStringList names;
    for (int i = 0; i < pins.Count(); ++i)
        names << pins.Get_Pin(i).VariableName();
    return names;
}
} // namespace

TEST(DeviceConf, ShippedFileListsDevicesPinsAndFeaturesInOrder)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(ShippedFile.toStdString().c_str()));
    const IDevices devices = DevicesOfDocument(document);

    // The names check below expects exactly three devices, so this guard only keeps Get_Device
    // from running past a shorter list.
    ASSERT_GE(devices.Count(), 2);
    QStringList names;
    for (int i = 0; i < devices.Count(); ++i) {
        names << devices.Get_Device(i).Get_Name();
        // Ids in the shipped file run 1, 2, 3 in document order.
        EXPECT_EQ(devices.Get_Device(i).Get_Id(), i + 1);
    }
    EXPECT_EQ(names, (QStringList{"PLR-8 Compact", "PLR-12 Standard", "PLR-20 GSM"}));

    // Id 3 is therefore the third device, whose names and features are checked below.
    const IDevice gsm = devices.FindById(3);
    ASSERT_FALSE(gsm.IsNull());
    const IDevicePins analog = gsm.Get_Inputs().Get_Analog_inputs();
    EXPECT_EQ(PinNames(analog), (QStringList{"POW-1", "BAT-1", "AI1", "AI2", "AI3", "AI4"}));
    // The first two analog pins (POW-1 and BAT-1) have no terminal number, -1, and their code
    // equals their name.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(analog.Get_Pin(i).Get_Number(), -1);
        EXPECT_EQ(analog.Get_Pin(i).Get_Code(), analog.Get_Pin(i).Get_Name());
    }
    // Only the first three digital inputs are pinned down, so more inputs can be added to the file
    // without breaking this test.
    EXPECT_EQ(PinNames(gsm.Get_Inputs().Get_Digital_inputs()).mid(0, 3), (QStringList{"DI1", "DI2", "DI3"}));
    EXPECT_EQ(PinNames(gsm.Get_Outputs().Get_Digital_outputs()), (QStringList{"DO1", "DO2", "DO3", "DO4"}));
    // Index 5 is the sixth relay output.
    EXPECT_EQ(gsm.Get_Outputs().Get_Relay_outputs().Get_Pin(5).VariableName(), "RO6");
    const IDevicePin marker = gsm.Get_Markers().Get_Pin(4);
    EXPECT_EQ(marker.VariableName(), "M5");
    EXPECT_EQ(marker.Get_Code(), "FLAG");

    const IDeviceFeatures features = gsm.Get_Features();
    ASSERT_EQ(features.Count(), 3);
    EXPECT_EQ(features.Get_Feature(0).Get_Name(), "SMS");
    EXPECT_EQ(features.Get_Feature(1).Get_Name(), "LCD Display");
    EXPECT_EQ(features.Get_Feature(2).Get_Name(), "Voice");

    // Xmllint returns the tool's output; --noout suppresses the echo of the document, so an empty
    // string means the file validated against the RELAX NG schema without a message.
    EXPECT_EQ(Xmllint({"--noout", "--relaxng", Schema, ShippedFile}), QString());
}

// The first device spells its feature "sms" in lower case, so only that exact text matches it.
TEST(DeviceConf, FeaturesMatchExactlyCaseIncluded)
{
    pugi::xml_document document;
    Parse(document, R"(<devices>
        <device id="1"><features><feature name="sms"/><feature name="LCD Display"/></features></device>
        <device id="2"><name>no features</name></device>
    </devices>)");
    const IDevices devices = DevicesOfDocument(document);
    const IDevice first = devices.Get_Device(0);

    struct Case
    {
        const char* feature;
        bool expected;
    };
    // Each case gives a query and the expected result: a different case, a trailing space or an
    // empty name all fail, and FeatureLCDDisplay matches only because the XML spells it the same
    // way.
    const Case cases[] = {{"sms", true},
                          {FeatureSMS, false},
                          {FeatureLCDDisplay, true},
                          {"LCD display", false},
                          {"LCD Display ", false},
                          {FeatureVoice, false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceHasFeature(first, QString::fromUtf8(c.feature)), c.expected) << c.feature;

    // A device with no features element, a default null IDevice and the null result of an unknown
    // id all report no feature rather than throwing.
    EXPECT_FALSE(DeviceHasFeature(devices.Get_Device(1), FeatureSMS));
    EXPECT_FALSE(DeviceHasFeature(IDevice(), FeatureSMS));
    EXPECT_FALSE(DeviceHasFeature(devices.FindById(42), FeatureSMS));
}

// Every Get_ call on the bare device creates its missing element, and the new elements are
// appended in the order in which they were first requested.
TEST(DeviceConf, MissingChildrenAreCreatedInTheOrderFirstAskedFor)
{
    pugi::xml_document document;
    Parse(document, R"(<devices><device id="5"><name>Bare</name></device></devices>)");
    const IDevice device = DevicesOfDocument(document).Get_Device(0);

    // Analog inputs are requested before digital inputs, which fixes their order inside the new
    // inputs element.
    EXPECT_EQ(device.Get_Inputs().Get_Analog_inputs().Count(), 0);
    EXPECT_EQ(device.Get_Inputs().Get_Digital_inputs().Count(), 0);
    // Relay outputs are requested before digital outputs, so relay_outputs comes first in the text
    // below.
    EXPECT_EQ(device.Get_Outputs().Get_Relay_outputs().Count(), 0);
    EXPECT_EQ(device.Get_Outputs().Get_Digital_outputs().Count(), 0);
    EXPECT_EQ(device.Get_Markers().Count(), 0);
    EXPECT_EQ(device.Get_Features().Count(), 0);
    // Asking again finds the created children instead of adding more.
    EXPECT_EQ(device.Get_Outputs().Get_Relay_outputs().Add().Node().parent().parent(),
              device.Get_Outputs().Node());

    // The Add above left one empty pin under relay_outputs, and one element of each kind exists,
    // so the repeated Get_ calls found the existing nodes.
    EXPECT_EQ(XmlToRawString(document.document_element()),
              "<devices><device id=\"5\"><name>Bare</name>"
              "<inputs><analog_inputs/><digital_inputs/></inputs>"
              "<outputs><relay_outputs><pin/></relay_outputs><digital_outputs/></outputs>"
              "<markers/><features/></device></devices>");
}

// The pin edits write attributes on the existing element, so the access attribute that no setter
// touches is kept through save and reload.
TEST(DeviceConf, EditingAPinKeepsAccessAndSurvivesSaveAndReload)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("device_conf.xml");

    pugi::xml_document document;
    Parse(document, R"(<devices><device id="1"><name>Unit</name><inputs><analog_inputs>
        <pin number="-1" name="POW" code="POW"/>
        <pin number="2" name="AI" code="AI" access="read only"/>
    </analog_inputs></inputs></device></devices>)");
    const IDevicePins pins = DevicesOfDocument(document).Get_Device(0).Get_Inputs().Get_Analog_inputs();
    // The views are const handles, but they still edit the document they point into.
    pins.Get_Pin(1).Set_Number(7);
    pins.Get_Pin(1).Set_Name("AI");
    pins.Get_Pin(1).Set_Code("AI");
    const IDevicePin added = pins.Add();
    added.Set_Number(8);
    // Non-ASCII text must survive SaveDeviceDocument and reload unchanged.
    added.Set_Name(QString::fromUtf8("Вхід"));
    SaveDeviceDocument(document, path);

    // The first call checks only well-formedness; the second validates against the schema.
    EXPECT_EQ(Xmllint({"--noout", path}), QString());
    EXPECT_EQ(Xmllint({"--noout", "--relaxng", Schema, path}), QString());

    pugi::xml_document reread;
    ASSERT_TRUE(reread.load_file(path.toStdString().c_str()));
    const IDevicePins again = DevicesOfDocument(reread).Get_Device(0).Get_Inputs().Get_Analog_inputs();
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Get_Pin(0).Get_Number(), -1);
    EXPECT_EQ(again.Get_Pin(1).Get_Number(), 7);
    EXPECT_EQ(again.Get_Pin(1).Get_Access(), "read only");
    // The existing attributes keep their original order, with access still last, after the number
    // changes from 2 to 7.
    EXPECT_EQ(XmlToRawString(again.Get_Pin(1).Node()),
              R"(<pin number="7" name="AI" code="AI" access="read only"/>)");
    EXPECT_EQ(again.Get_Pin(2).Get_Name(), QString::fromUtf8("Вхід"));
    // A pin created by Add has no access attribute, and reading it yields an empty string.
    EXPECT_EQ(again.Get_Pin(2).Get_Access(), QString());
}

// Index arguments count only pin children, so the note element between the pins is neither counted
// nor removed.
TEST(DeviceConf, AddInsertDeleteAndClearTouchOnlyItems)
{
    pugi::xml_document document;
    Parse(document, R"(<devices><device id="1"><markers>
        <pin number="1"/><note>kept</note><pin number="2"/>
    </markers></device></devices>)");
    const IDevicePins pins = DevicesOfDocument(document).Get_Device(0).Get_Markers();
    const auto numbers = [&pins] {
        std::vector<int> result;
        for (int i = 0; i < pins.Count(); ++i)
            result.push_back(pins.Get_Pin(i).Get_Number());
        return result;
    };

    // Trace: [1, note, 2] becomes [10, 1, note, 2]; Insert(2) goes before pin 2 and so after the
    // note; Insert(Count()=4) appends 30 and Add appends 40.
    pins.Insert(0).Set_Number(10);
    pins.Insert(2).Set_Number(20); // before the second of the original pins, after the note
    pins.Insert(pins.Count()).Set_Number(30);
    pins.Add().Set_Number(40);
    EXPECT_EQ(numbers(), (std::vector<int>{10, 1, 20, 2, 30, 40}));
    // This confirms that 20 was placed after the note, not before it.
    EXPECT_EQ(std::string(pins.Get_Pin(2).Node().previous_sibling().name()), "note");

    // Insert accepts 0..Count(), where Count() means append; Get_Pin and Delete accept only
    // 0..Count()-1, and anything else throws std::out_of_range.
    for (int bad : {-1, pins.Count() + 1})
        EXPECT_THROW(pins.Insert(bad), std::out_of_range) << bad;
    for (int bad : {-1, pins.Count()}) {
        EXPECT_THROW(pins.Get_Pin(bad), std::out_of_range) << bad;
        EXPECT_THROW(pins.Delete(bad), std::out_of_range) << bad;
    }

    // Removes the pin with number 1, the second pin after the inserts.
    pins.Delete(1);
    EXPECT_EQ(numbers(), (std::vector<int>{10, 20, 2, 30, 40}));
    // Clear removes every pin and leaves the other children in place.
    pins.Clear();
    EXPECT_EQ(pins.Count(), 0);
    EXPECT_EQ(XmlToRawString(pins.Node()), "<markers><note>kept</note></markers>");
}

// A loop over a list meets the items Item() gives, in the same order, and
// only them: other elements, comments and a processing instruction of the
// item's name are passed over; an empty or null list has none, and walking
// adds nothing to the document.
TEST(DeviceConf, ALoopOverAListMeetsItsItemsInOrder)
{
    // Comments and processing instructions are parsed only with these flags; they are switched on
    // so the test can show that iteration skips them.
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(R"(<devices><device id="1"><markers><!-- first -->
        <?pin not an item?><note/><pin number="3"/><pin number="1"/><note/><pin number="2"/>
    </markers><features/></device></devices>)",
                                   pugi::parse_default | pugi::parse_pi | pugi::parse_comments));
    // A snapshot of the text, compared at the end to show that walking and indexing changed
    // nothing.
    const std::string before = XmlToRawString(parsed);
    const IDevice device = DevicesOfDocument(parsed).Get_Device(0);
    const IDevicePins pins = device.Get_Markers();
    std::vector<int> walked;
    std::vector<int> indexed;
    for (const IDevicePin pin : pins)
        walked.push_back(pin.Get_Number());
    for (int i = 0; i < pins.Count(); ++i)
        indexed.push_back(pins.Item(i).Get_Number());
    EXPECT_EQ(walked, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(walked, indexed);
    EXPECT_EQ(std::distance(pins.begin(), pins.end()), 3);
    // An existing but empty features element, a null device's markers and a default pin list all
    // give begin() == end().
    EXPECT_EQ(device.Get_Features().begin(), device.Get_Features().end());
    EXPECT_EQ(IDevice().Get_Markers().begin(), IDevice().Get_Markers().end());
    EXPECT_EQ(IDevicePins().begin(), IDevicePins().end());
    EXPECT_EQ(XmlToRawString(parsed), before);
}

// A missing or non-numeric id reads as -1 and writes one log line that names the device or the bad
// value; " 7 " with surrounding blanks still reads as 7 and is not logged.
TEST(DeviceConf, DevicesWithoutAValidIdMatchNoDiagramAndAreLogged)
{
    pugi::xml_document document;
    Parse(document, R"(<devices>
        <device><name>No id</name></device>
        <device id="abc"><name>Letters</name></device>
        <device id=" 7 "><name>Seven</name></device>
        <device id="2"/>
    </devices>)");
    RecordingLog log;
    const std::string before = XmlToRawString(document);
    const IDevices devices = DevicesOfDocument(document, &log);

    // The nameless device with id 2 must not get a name element just because a log line was built.
    EXPECT_EQ(XmlToRawString(document), before) << "logging must not create elements";
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("No id"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("abc"), std::string::npos) << log.lines[1];

    EXPECT_EQ(devices.Get_Device(0).Get_Id(), -1);
    EXPECT_EQ(devices.Get_Device(1).Get_Id(), -1);
    EXPECT_FALSE(devices.Get_Device(1).HasValidId());
    // Two devices read as -1, yet looking up -1 or 0 finds none, so an invalid id never matches.
    for (int id : {-1, 0})
        EXPECT_TRUE(devices.FindById(id).IsNull()) << id;
    EXPECT_EQ(devices.FindById(7).Get_Name(), "Seven");
    EXPECT_EQ(devices.FindById(7), devices.Get_Device(2));
    // Trace: the used ids are 7 and 2, so the lowest unused positive id is 1; once 1 is taken, 1,
    // 2 and 7 are used and the next is 3.
    EXPECT_EQ(devices.NewDeviceId(), 1);

    const IDevice added = devices.Add();
    added.Set_Id(devices.NewDeviceId());
    added.Set_Name("New");
    EXPECT_EQ(devices.NewDeviceId(), 3);
    // Set_Id writes the id attribute and Set_Name appends a name child to the new device element.
    EXPECT_EQ(XmlToRawString(added.Node()), R"(<device id="1"><name>New</name></device>)");
}

TEST(DeviceConf, DocumentRootAndNullViews)
{
    // A document with no root gets a devices root, and the view over it has no devices.
    pugi::xml_document empty;
    const IDevices created = DevicesOfDocument(empty);
    EXPECT_EQ(created.Count(), 0);
    EXPECT_STREQ(empty.document_element().name(), "devices");

    pugi::xml_document other;
    Parse(other, "<devices><comment/></devices>");
    EXPECT_EQ(DevicesOfDocument(other).Count(), 0);

    pugi::xml_document wrong;
    Parse(wrong, "<diagram><device id=\"1\"/></diagram>");
    // A document with a different root is refused rather than rewritten.
    EXPECT_THROW(DevicesOfDocument(wrong), TDeviceConfError);

    // A null device returns defaults on reads, including through nested Get_ calls, and throws
    // TDeviceConfError on any write.
    const IDevice none;
    EXPECT_EQ(none.Get_Id(), -1);
    EXPECT_EQ(none.Get_Name(), QString());
    EXPECT_EQ(none.Get_Inputs().Get_Digital_inputs().Count(), 0);
    EXPECT_EQ(none.Get_Features().Count(), 0);
    EXPECT_THROW(none.Set_Name("x"), TDeviceConfError);
    EXPECT_THROW(none.Get_Markers().Add(), TDeviceConfError);
}

TEST(DeviceConf, SaveFailureIsReported)
{
    pugi::xml_document document;
    // The call gives the empty document its devices root, so only the write to the missing folder
    // can fail.
    DevicesOfDocument(document);
    EXPECT_THROW(SaveDeviceDocument(document, "/nonexistent-folder/device_conf.xml"), TDeviceConfError);
}

// What makes a file a device list, judged where the list is read; the
// document is left as the bytes give it (a shipped list reads unchanged).
TEST(DeviceConf, ReadingADeviceListSaysWhyItIsNotOne)
{
    using P = TDeviceListProblem;
    // Fields after kind default to 0 or empty, so each case states only what its kind reports, and
    // the checks below expect defaults everywhere else.
    const struct
    {
        const char* name;
        QByteArray bytes;
        P::Kind kind;
        int line = 0;
        QString detail = {};
        int id = 0;
        QString first = {}, second = {};
    } cases[] = {
        {"empty", "", P::Empty},
        {"blanks", " \n\t\n", P::Empty},
        {"cut short", "<devices><device id=\"1\"><na", P::CutShort},
        {"not XML at line 3", "<devices>\n<device id=\"1\"/>\n<<\n</devices>", P::NotXml, 3},
        {"another root", "<?xml version=\"1.0\"?>\n<diagram rows=\"1\"/>", P::OtherRoot, 0, "diagram"},
        {"root in upper case", "<DEVICES/>", P::OtherRoot, 0, "DEVICES"},
        {"two devices with one id",
         "<devices><device id=\"1\"><name>A</name></device><device id=\"2\"><name>B</name></device>"
         "<device id=\"1\"><name>C</name></device></devices>",
         P::SameId,
         0,
         {},
         1,
         "A",
         "C"},
        {"devices without a valid id never clash",
         "<devices><device id=\"x\"/><device id=\"x\"/><device><name>N</name></device></devices>", P::None},
        {"an empty list", "<devices/>", P::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        const P problem = ReadDeviceList(document, c.bytes);
        EXPECT_EQ(problem.kind, c.kind);
        // The line is compared only for NotXml and the root name only for OtherRoot; id, first and
        // second are compared for every case.
        if (c.kind == P::NotXml)
            EXPECT_EQ(problem.line, c.line);
        if (c.kind == P::OtherRoot)
            EXPECT_EQ(problem.detail, c.detail);
        EXPECT_EQ(problem.id, c.id);
        EXPECT_EQ(problem.first, c.first);
        EXPECT_EQ(problem.second, c.second);
    }

    pugi::xml_document shipped;
    const QByteArray bytes = ReadAll(ShippedFile);
    // The shipped file must be judged a valid device list.
    EXPECT_EQ(ReadDeviceList(shipped, bytes).kind, P::None);
    pugi::xml_document plain;
    LoadXml(plain, bytes);
    // Reading the same bytes with LoadXml must give the same text, so judging the list adds no
    // elements.
    EXPECT_EQ(XmlToString(shipped), XmlToString(plain)) << "judging adds nothing to the document";
}

// A device list named up to the folder's limit is saved over like any other.
TEST(DeviceConf, AListWithTheLongestNameIsSavedOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 251 digits plus ".xml" make a 255-character file name.
    const QString path = dir.filePath(QString(251, u'7') + ".xml");
    pugi::xml_document document;
    // DevicesOfDocument is called again on the same document and sees the device added before it.
    DevicesOfDocument(document).Add().Set_Name("First");
    SaveDeviceDocument(document, path);
    DevicesOfDocument(document).Add().Set_Name("Second");
    // The second save replaces the file rather than failing because the file already exists.
    SaveDeviceDocument(document, path);
    pugi::xml_document read;
    LoadXml(read, ReadAll(path));
    ASSERT_EQ(DevicesOfDocument(read).Count(), 2);
    EXPECT_EQ(DevicesOfDocument(read).Item(1).Get_Name(), "Second");
}
