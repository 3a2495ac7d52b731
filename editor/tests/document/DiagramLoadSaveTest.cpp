/*
 * Tests that a ladder diagram canvas reads and writes its .lds file format. Every shipped example
 * must read back to its exact bytes, save to the same bytes and pass xmllint and the RELAX NG
 * schema. Format checks are covered too: old and new builds are refused through prompter messages,
 * a root that is not a diagram or a damaged file throws TDiagramFileError and leaves a bare
 * canvas, and a failed save names the file or folder and the system's reason. The DiagramFile
 * fixture gives every test a temporary folder and the shipped device list. Its Load and LoadText
 * helpers read through that folder, and Save checks each written file against the schema before
 * returning its bytes.
 */
#include "u_FlexDiagram.h"

#include "../common/Unprivileged.h"
#include "../model/LibraryTestSupport.h"
#include "DocumentTestSupport.h"
#include "ScriptedPrompter.h"
#include "u_LDConnector.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <optional>
#include <sys/stat.h>

namespace {

// The RELAX NG grammar that Save and the display test check each written file against; an empty
// xmllint output means the file matched.
const QString Schema = QStringLiteral(KS_SOURCE_DIR "/editor/data/lds.rng");
// Folder of shipped example diagrams; the round-trip test reads every *.lds file in it and asserts
// there is at least one.
const QString Examples = QStringLiteral(KS_SOURCE_DIR "/editor/examples");
// Parsed once per fixture into devices, the list Load passes whenever a test gives none of its
// own.
const QString ShippedDevices = QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml");

// Stub kinds for every class but the display, whose double (an input stub)
// writes its options as read, like the display kind, without a "number".
QStringList KindsButDisplay()
{
    QStringList names = LDElementClassNames();
    // Dropping the name leaves it for the fixture constructor, which registers its own maker under
    // it.
    names.removeAll(QStringLiteral("TLDDisplay"));
    return names;
}

// Members are built in declaration order and destroyed in reverse, so the guard is built after the
// prompter it holds and goes before it; the device document likewise outlives the list made from
// it.
struct DiagramFile : ::testing::Test
{
    // Stub makers for every element class name except TLDDisplay, so files naming those classes
    // can be read.
    StubKinds kinds{KindsButDisplay()};
    ScriptedPrompter prompter;
    // Routes the messages a load shows to prompter, whose Texts() the tests compare; the tests
    // clear it themselves between cases.
    PrompterGuard prompterGuard{prompter};
    pugi::xml_document deviceDocument;
    IDevices devices;
    // Every file a test writes lives here, so the tests never touch the examples they read.
    QTemporaryDir dir;

    DiagramFile()
    {
        // Makes TLDDisplay a TestInput under that class name; the destructor unregisters it so
        // later tests do not see this maker.
        RegisterElementKind(QStringLiteral("TLDDisplay"),
                            [] { return TFlexControl::Make<TestInput>(QStringLiteral("TLDDisplay")); });
        LoadXml(deviceDocument, ReadAll(ShippedDevices));
        // Built from the parsed document after it is loaded; an empty document would give a list
        // with no devices.
        devices = DevicesOfDocument(deviceDocument);
    }
    ~DiagramFile() override { UnregisterElementKind(QStringLiteral("TLDDisplay")); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A fresh canvas that has read the file; the result in *result.
    // The shipped device list unless another one is given.
    std::unique_ptr<TFlexDiagram> Load(const QString& path, int* result = nullptr,
                                       std::optional<IDevices> list = std::nullopt, TLog* log = nullptr)
    {
        // A fresh canvas per call, so nothing from an earlier load carries over.
        auto diagram = std::make_unique<TFlexDiagram>();
        // The file name is set before reading; the damaged-file test shows a failed load leaves it
        // empty again.
        diagram->SetFileName(path);
        // The device file path handed over is one in the temporary folder; the unknown-device
        // message names that same path.
        const int r =
            diagram->LoadDiagram(path, list.value_or(devices), log, Path(QStringLiteral("device_conf.xml")));
        // The result code is optional for callers that only need the canvas.
        if (result)
            *result = r;
        return diagram;
    }

    std::unique_ptr<TFlexDiagram> LoadText(const QByteArray& text, int* result = nullptr,
                                           std::optional<IDevices> list = std::nullopt, TLog* log = nullptr)
    {
        // Every call reuses case.lds, so each case overwrites the last; the refusal messages end
        // with this path.
        const QString path = Path(QStringLiteral("case.lds"));
        WriteAll(path, text);
        return Load(path, result, list, log);
    }

    // Saves, checks the file against the schema and returns its bytes.
    QByteArray Save(TFlexDiagram& diagram, const QString& name = QStringLiteral("saved.lds"))
    {
        const QString path = Path(name);
        diagram.SaveDiagram(path);
        // First a plain well-formedness check, then the schema check; both are EXPECTs, so the
        // bytes are still returned when either complains.
        EXPECT_EQ(Xmllint({"--noout", path}), QString());
        EXPECT_EQ(Xmllint({"--noout", "--relaxng", Schema, path}), QString());
        return ReadAll(path);
    }
};

// IDs of the canvas controls in the order Controls() yields them, which the tests compare as the
// stacking order.
std::vector<uint32_t> ZOrder(const TFlexDiagram& diagram)
{
    std::vector<uint32_t> ids;
    for (const TFlexControl* control : diagram.Controls())
        ids.push_back(control->ID());
    return ids;
}

TEST_F(DiagramFile, ExamplesReadBackToTheirExactBytes)
{
    // Only plain files matching *.lds are taken, sorted by name by default.
    const QStringList examples = QDir(Examples).entryList({QStringLiteral("*.lds")}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        const QString path = Examples + u'/' + name;
        int result = -1;
        auto diagram = Load(path, &result);
        // An ASSERT here ends the loop, since the checks after it need a canvas that loaded.
        ASSERT_EQ(result, DiagramFormat::Loaded) << name.toStdString();
        // The text regenerated from the canvas must equal the file byte for byte, so no attribute
        // or whitespace is lost or reordered.
        EXPECT_EQ(DiagramToText(*diagram), QString::fromUtf8(ReadAll(path))) << name.toStdString();
        // Every example names a device that the shipped list holds, so a device ID of at least 0
        // is bound.
        EXPECT_GE(diagram->DeviceId(), 0);
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join(u'|').toStdString();

        // Saved and read into a fresh canvas, the text is still the same.
        const QByteArray saved = Save(*diagram, name);
        // Saved under the example's own name in the temporary folder, the bytes equal the shipped
        // file's.
        EXPECT_EQ(saved, ReadAll(path));
        auto again = Load(Path(name));
        EXPECT_EQ(DiagramToText(*again).toUtf8(), saved);
        // A load records no undo steps and leaves recording on.
        EXPECT_EQ(again->History().ActionCount(), 0);
        EXPECT_TRUE(again->History().Recording());
    }
}

TEST_F(DiagramFile, ConnectorsKeepTheirOrderBehindTheElements)
{
    // The start-stop example holds six connectors, with IDs 7 to 12, written before its elements.
    auto diagram = Load(Examples + QStringLiteral("/start-stop.lds"));
    const std::vector<uint32_t> order = ZOrder(*diagram);
    // Connectors 7..12 in file order, then the rails and elements.
    ASSERT_GE(order.size(), 6u);
    // Only the first six entries are compared: the connectors come first, in file order, whatever
    // the rails' and elements' IDs are.
    EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + 6),
              (std::vector<uint32_t>{7, 8, 9, 10, 11, 12}));
    // The connectors collected in that same order: the first starts on the left rail and the
    // fourth ends on the right rail.
    const std::vector<TLDConnector*> connectors = CollectConnectors(*diagram);
    ASSERT_EQ(connectors.size(), 6u);
    EXPECT_EQ(connectors[0]->getLinkAProp().Control(), diagram->LeftRail());
    EXPECT_EQ(connectors[3]->getLinkBProp().Control(), diagram->RightRail());
    // Each connector has both ends linked and a circle cap at each end.
    EXPECT_TRUE(std::all_of(connectors.begin(), connectors.end(), [](const TLDConnector* c) {
        return IsConnectorLinked(*c) && c->BeginCapProp().Value() == TFlexSchemeControl::MarkerCircle &&
               c->EndCapProp().Value() == TFlexSchemeControl::MarkerCircle;
    }));
}

TEST_F(DiagramFile, ReadsTheRootAttributesCellSizeFirst)
{
    RecordingLog log;
    // The title holds a Windows path, whose last part is all that is written back.
    auto diagram = LoadText("<diagram rows=\"4\" columns=\"3\" cellsize=\"50000\" build=\"12\" period=\"2\" "
                            "supported_build=\"10\"><title>C:\\plans\\pump.lds</title></diagram>",
                            nullptr, std::nullopt, &log);
    EXPECT_EQ(diagram->CellSize(), 50000);
    EXPECT_EQ(diagram->RowCount(), 4);
    EXPECT_EQ(diagram->ColumnCount(), 3);
    // The size comes from the read cell size, not the default 100000: 4 rows of 50000 give 200000,
    // where the default would give 400000.
    EXPECT_EQ(diagram->DocHeight(), 4 * 50000);
    // Three columns of 50000 plus 10000 give 160000.
    EXPECT_EQ(diagram->DocWidth(), 3 * 50000 + 10000);
    // The build read is kept as 12 until the canvas is written.
    EXPECT_EQ(diagram->Build(), 12);
    // A whole number of seconds gets its point.
    EXPECT_EQ(diagram->Period(), QStringLiteral("2.0"));
    // Reading these attributes writes nothing to the log.
    EXPECT_TRUE(log.lines.empty());
    // The caption is the title text as read, with its full path.
    EXPECT_EQ(diagram->Caption(), QStringLiteral("C:\\plans\\pump.lds"));
    // No device attribute leaves the canvas without a device, shown as -1.
    EXPECT_EQ(diagram->DeviceId(), -1);

    // Written back: build 26 whatever was read, no device, the title cut.
    EXPECT_TRUE(DiagramToText(*diagram).startsWith(QStringLiteral(
        "<?xml version=\"1.0\"?>\n<diagram rows=\"4\" columns=\"3\" cellsize=\"50000\" build=\"26\" "
        "period=\"2.0\" supported_build=\"10\">\n\t<title>pump.lds</title>\n\t<model />\n")));
}

TEST_F(DiagramFile, RefusesOldAndNewFormatsReadingNothingMore)
{
    // The message prefixes are compared whole; each message goes on with the build, shown as "1."
    // and the number.
    const QString tooOld = QStringLiteral("Deprecated format of diagram.\nCreated by Kolvane build: ");
    const QString tooNew = QStringLiteral("Diagram format is too new.\nCreated by Kolvane build: ");
    // Each message names the file after its build.
    const QString file = QStringLiteral("\n\n") + Path(QStringLiteral("case.lds"));
    // One contact with both pins; it is counted after a load only when the result is Loaded.
    const QByteArray body = "<title>t</title><element id=\"3\"><cid>TLDMakeContact</cid>"
                            "<io><pin x=\"0\" y=\"55\" type=\"input\"/><pin x=\"100\" y=\"55\" "
                            "type=\"output\"/></io></element></diagram>";
    struct Case
    {
        QByteArray root;
        int result;
        QStringList messages;
    };
    // A missing build reads as build 1 and 9 is still too old, while 10 loads. A supported_build
    // of 27 above the writer's own build is too new. Build 5 with supported_build 30 gives both
    // messages, old first, and the result is TooNew.
    const Case cases[] = {
        {"<diagram rows=\"3\">", DiagramFormat::TooOld, {tooOld + "1.1" + file}},
        {"<diagram build=\"9\">", DiagramFormat::TooOld, {tooOld + "1.9" + file}},
        {"<diagram build=\"10\">", DiagramFormat::Loaded, {}},
        {"<diagram build=\"26\" supported_build=\"27\">", DiagramFormat::TooNew, {tooNew + "1.26" + file}},
        {"<diagram build=\"5\" supported_build=\"30\">",
         DiagramFormat::TooNew,
         {tooOld + "1.5" + file, tooNew + "1.5" + file}},
    };
    for (const Case& c : cases) {
        // The prompter keeps every message it gets, so each case starts empty.
        prompter.Clear();
        int result = -1;
        auto diagram = LoadText(c.root + body, &result);
        EXPECT_EQ(result, c.result) << c.root.toStdString();
        EXPECT_EQ(prompter.Texts(), c.messages) << c.root.toStdString();
        // A refused file reads no elements at all: 1 for Loaded, 0 for either refusal.
        EXPECT_EQ(CollectElements(*diagram).size(), c.result == DiagramFormat::Loaded ? 1u : 0u);
        // Recording is on again whichever way the check went.
        EXPECT_TRUE(diagram->History().Recording());
    }
    // Rows are applied before the checks.
    auto refused = LoadText("<diagram rows=\"3\"><title>t</title></diagram>");
    // The file has no build, so it is refused as too old, yet its 3 rows are kept.
    EXPECT_EQ(refused->RowCount(), 3);
}

// XML whose root is not a diagram is refused as not a diagram, naming the
// file, whatever its attributes would say as a diagram's; the root's case
// does not matter.
TEST_F(DiagramFile, XmlThatIsNotADiagramIsSaidToBeNone)
{
    const QString path = Path(QStringLiteral("other.lds"));
    // All three roots are named foo: one bare, one with a current build and a title, and one whose
    // row count no canvas could take.
    const QByteArray refused[] = {
        "<foo><bar/></foo>", "<foo build=\"26\" rows=\"3\"><title>t</title></foo>",
        "<foo rows=\"99999\"/>", // a grid the canvas could not hold
    };
    for (const QByteArray& text : refused) {
        SCOPED_TRACE(text.toStdString());
        WriteAll(path, text);
        TFlexDiagram diagram;
        try {
            // An empty device list and the default arguments; a refusal of this kind throws
            // instead of returning a result code.
            diagram.LoadDiagram(path, {});
            ADD_FAILURE() << "not refused";
        } catch (const TDiagramFileError& error) {
            // The message starts with the quoted path and goes on to quote the root tag it found.
            EXPECT_TRUE(error.Text().startsWith("The file \"" + path + "\" is not a diagram."))
                << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains("<foo>"));
        }
        // Such a refusal is reported only through the exception, never through the prompter.
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
    }
    // A root spelled Diagram with a capital loads like diagram.
    WriteAll(path, "<Diagram build=\"26\"><title>t</title></Diagram>");
    TFlexDiagram diagram;
    EXPECT_EQ(diagram.LoadDiagram(path, {}), DiagramFormat::Loaded);
}

TEST_F(DiagramFile, ADisplayRaisesTheSupportedBuildUntilItIsGone)
{
    auto diagram = Load(Examples + QStringLiteral("/marker-display.lds"));
    // Saves to display.lds, parses the file again, checks it against the schema and returns the
    // root's supported_build as a number.
    const auto supportedBuild = [&] {
        const QString path = Path(QStringLiteral("display.lds"));
        diagram->SaveDiagram(path);
        pugi::xml_document document;
        LoadDiagramDocument(document, path);
        EXPECT_EQ(Xmllint({"--noout", "--relaxng", Schema, path}), QString());
        return document.document_element().attribute("supported_build").as_int();
    };
    // With the display element present, both the written attribute and the canvas report 15.
    EXPECT_EQ(supportedBuild(), 15);
    EXPECT_EQ(diagram->SupportedBuild(), 15);
    // Take removes each TLDDisplay found; the loop walks the vector CollectElements returned, not
    // the canvas itself.
    for (TLDElement* element : CollectElements(*diagram))
        if (element->ClassName() == u"TLDDisplay")
            diagram->Take(element);
    // With no display left, the file and the canvas both fall back to 10.
    EXPECT_EQ(supportedBuild(), 10);
    EXPECT_EQ(diagram->SupportedBuild(), 10);
}

TEST_F(DiagramFile, AnUnknownDeviceIsKeptWithItsModelAndReported)
{
    // Device 9 is not in the shipped list, and the model holds one boolean at index 4.
    const QByteArray file =
        "<?xml version=\"1.0\"?>\n"
        "<diagram rows=\"1\" columns=\"2\" cellsize=\"100000\" build=\"26\" period=\"0.1\" "
        "device=\"9\" supported_build=\"10\">\n"
        "\t<title>kept.lds</title>\n"
        "\t<model>\n\t\t<variables>\n"
        "\t\t\t<item index=\"4\" type=\"bool\">1</item>\n"
        "\t\t</variables>\n\t</model>\n"
        "</diagram>\n";
    // Read once against the shipped list and once against an empty list; the message differs by
    // whether the list is null.
    for (const IDevices& list : {devices, IDevices()}) {
        prompter.Clear();
        int result = -1;
        auto diagram = LoadText(file, &result, list);
        EXPECT_EQ(result, DiagramFormat::Loaded);
        // No device is bound and there is no model, yet the save that follows reproduces the
        // device attribute and the model exactly.
        EXPECT_EQ(diagram->DeviceId(), -1);
        EXPECT_EQ(diagram->GetModel(), nullptr);
        EXPECT_EQ(prompter.Texts(), QStringList{UnmatchedDeviceMessage(
                                        9, Path(QStringLiteral("device_conf.xml")), !list.IsNull())});
        // Save also checks the reproduced file against the schema.
        EXPECT_EQ(Save(*diagram), file);

        // Choosing a device replaces the kept one.
        diagram->SetDevice(devices.FindById(2));
        // Device 2 brings its own model; setting bool 1 in it replaces the kept variables, so
        // index 4 is gone from the text.
        diagram->GetModel()->SetBool(1, true);
        const QString text = DiagramToText(*diagram);
        EXPECT_TRUE(text.contains(QStringLiteral("device=\"2\""))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<item index=\"1\" type=\"bool\">1</item>")));
        EXPECT_FALSE(text.contains(QStringLiteral("index=\"4\"")));
    }
}

TEST_F(DiagramFile, AReaderErrorFailsTheWholeLoad)
{
    struct Case
    {
        // The file text; plain is what follows the quoted path, and detail is looked for only
        // after the "Detail:" separator.
        QByteArray text;
        const char* plain;
        QString detail;
    };
    // An element opened but not closed, so each case can close it, nest another element in it or
    // follow it with wires.
    const QByteArray contact =
        "<element id=\"4\"><cid>TLDMakeContact</cid>"
        "<io><pin x=\"0\" y=\"55\" type=\"input\"/><pin x=\"100\" y=\"55\" type=\"output\"/></io>";
    // A wire whose A end names ID 3 and B end names ID 4.
    const QByteArray wire = "<connector id=\"6\"><io><pin x=\"0\" y=\"0\" linkid=\"3\"/><pin x=\"0\" y=\"0\" "
                            "linkid=\"4\"/></io></connector>";
    // 5000 characters, far longer than any message may quote.
    const QByteArray longName(5000, 'L');
    const char* const damaged = "holds a diagram that is damaged";
    // The period cases show that a value the controller cannot run with is refused, not replaced
    // by a default.
    const Case cases[] = {
        {"this is not XML", "is not a diagram", "No document element"},
        {"<diagram rows=\"x\"><title>t</title></diagram>", damaged, "attribute \"rows\""},
        {"<diagram build=\"26\"><title>t</title>" + contact +
             "</element>"
             "<connector id=\"5\" left=\"ten\"/></diagram>",
         damaged, "'ten' is not a valid integer value"},
        {"<diagram build=\"26\" device=\"2\"><model><variables><item index=\"x\" type=\"bool\">1</item>"
         "</variables></model></diagram>",
         damaged, "index \"x\""},
        // A writer newer than this reader, with a value this one cannot take.
        {"<diagram build=\"31\" supported_build=\"10\" cellsize=\"wide\"><title>t</title></diagram>",
         "was made by a newer version of Kolvane", "'wide'"},
        // A build the header cannot read says nothing of a newer writer.
        {"<diagram build=\" 31 \" supported_build=\"10\" cellsize=\"wide\"><title>t</title></diagram>",
         damaged, "'wide'"},
        // An element of a class nobody knows, with or without its wires.
        {"<diagram build=\"26\"><element id=\"3\"><cid>TLDLamp</cid></element>" + contact + "</element>" +
             wire + "</diagram>",
         damaged, "element 3 is of the unknown class \"TLDLamp\""},
        {"<diagram build=\"26\"><element id=\"3\"><title>no class</title></element></diagram>", damaged,
         "element 3 is of the unknown class \"\""},
        // An element inside another is never read: its wires would lead nowhere.
        {"<diagram build=\"26\">" + contact +
             "<element id=\"3\"><cid>TLDMakeContact</cid></element></element>" + wire + "</diagram>",
         damaged, "element 4 holds another element"},
        // Wire ends that name no element: a deleted one, another wire, none at all.
        {"<diagram build=\"26\">" + contact + "</element>" + wire + "</diagram>", damaged,
         "wire 6: end A names no element"},
        {"<diagram build=\"26\">" + contact + "</element>" + wire +
             "<connector id=\"3\"><io><pin x=\"0\" y=\"0\" linkid=\"4\"/><pin x=\"0\" y=\"0\" linkid=\"4\"/>"
             "</io></connector></diagram>",
         damaged, "wire 6: end A names no element"},
        {"<diagram build=\"26\">" + contact +
             "</element><connector id=\"6\"><io><pin x=\"0\" y=\"0\" linkid=\"4\"/>"
             "<pin x=\"0\" y=\"0\"/></io></connector></diagram>",
         damaged, "wire 6: end B names no element"},
        {"<diagram build=\"26\">" + contact + "</element><connector id=\"6\"/></diagram>", damaged,
         "wire 6: end A"},
        // Texts of the file appear in the message only elided.
        {"<diagram build=\"26\"><element id=\"" + longName + "\"><cid>" + longName +
             "</cid></element></diagram>",
         damaged,
         "element " + QString(40, u'L') + "... is of the unknown class \"" + QString(40, u'L') + "...\""},
        {"<diagram rows=\"" + longName + "\"/>", damaged,
         "'" + QString(40, u'L') + "...' is not a valid integer value"},
        // A period the controller cannot run with is never replaced.
        {"<diagram build=\"26\" period=\"0\"><title>t</title></diagram>", damaged,
         "The main cycle period \"0\" is not a number of seconds above 0"},
        {"<diagram build=\"26\" period=\"0.000\"><title>t</title></diagram>", damaged,
         "The main cycle period \"0.000\" is not"},
        {"<diagram build=\"26\" period=\"0.1 DROP\"><title>t</title></diagram>", damaged,
         "The main cycle period \"0.1 DROP\" is not"},
        {"<diagram build=\"26\" period=\"999999999\"><title>t</title></diagram>", damaged,
         "The main cycle period \"999999999\" is longer than 21474836.47 seconds"},
    };
    // The same bad.lds file is rewritten for each case.
    for (const auto& [text, plain, detail] : cases) {
        const QString path = Path(QStringLiteral("bad.lds"));
        WriteAll(path, text);
        TFlexDiagram diagram;
        // The name set before the load is cleared when the load fails.
        diagram.SetFileName(path);
        try {
            diagram.LoadDiagram(path, devices);
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const TDiagramFileError& error) {
            // The first part names the file and says what kind of failure it was.
            EXPECT_TRUE(error.Text().startsWith("The file \"" + path + "\" " + plain)) << error.what();
            EXPECT_TRUE(error.Text().contains("\n\nDetail: ")) << error.what();
            EXPECT_TRUE(error.Text().section("\n\nDetail: ", 1).contains(detail)) << error.what();
            // The whole message stays under 300 characters beyond the path, even with the
            // 5000-character texts, since quoted texts are cut to 40 characters and an ellipsis.
            EXPECT_LT(error.Text().size(), path.size() + 300) << error.what();
        }
        // After any failure the canvas is blank: recording on, no undo steps, no file name, no
        // device, and only the two rails left.
        EXPECT_TRUE(diagram.History().Recording());
        EXPECT_EQ(diagram.History().ActionCount(), 0);
        EXPECT_EQ(diagram.FileName(), QString());
        EXPECT_EQ(diagram.DeviceId(), -1);
        EXPECT_EQ(ZOrder(diagram),
                  (std::vector<uint32_t>{diagram.LeftRail()->ID(), diagram.RightRail()->ID()}));
        // The reader never writes to the file it failed on.
        EXPECT_EQ(ReadAll(path), text);
    }
}

TEST_F(DiagramFile, NumbersKeepTheirPointUnderACommaLocale)
{
    auto diagram = Load(Examples + QStringLiteral("/marker-display.lds"));
    // A fractional period and timer value make a decimal separator appear in the text.
    diagram->SetPeriod(QStringLiteral("0.5"));
    diagram->GetModel()->SetTimer(2, 1.5f);
    // Rendered first under the locale the process started with.
    const QString inC = DiagramToText(*diagram);

    // Copied into a std::string, since the text setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const QLocale previousDefault;
    // Stops the test if the German locale is not installed; nothing has been changed by then.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Both the C library locale and the Qt default locale are switched, so neither printf-style
    // nor QString number formatting can pick the comma by chance.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    const QString inGerman = DiagramToText(*diagram);
    // Save runs under the German locale too, so its file bytes are formatted there as well.
    const QByteArray saved = Save(*diagram);
    // Both locales are restored before the comparisons, so a failed check does not leave later
    // tests running in German.
    QLocale::setDefault(previousDefault);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(inGerman, inC);
    EXPECT_EQ(saved, inC.toUtf8());
    EXPECT_TRUE(inC.contains(QStringLiteral("period=\"0.5\"")));
    EXPECT_TRUE(inC.contains(QStringLiteral("<item index=\"2\" type=\"timer\">1.5</item>")));
}

TEST_F(DiagramFile, SavingOverAFileReplacesItWhole)
{
    const QString path = Path(QStringLiteral("over.lds"));
    // 20000 bytes, longer than the diagram's text, so a save that wrote over only the start of the
    // file would leave a tail of x.
    WriteAll(path, QByteArray(20000, 'x'));
    TFlexDiagram diagram;
    // The title is taken from this name, not from the path saved to.
    diagram.SetFileName(QStringLiteral("/home/u/plans/over.lds"));
    diagram.SaveDiagram(path);
    EXPECT_EQ(ReadAll(path), DiagramToText(diagram).toUtf8());
    EXPECT_TRUE(ReadAll(path).contains("<title>over.lds</title>"));
    // A folder that does not exist makes the save throw rather than return.
    EXPECT_THROW(diagram.SaveDiagram(Path(QStringLiteral("missing/over.lds"))), TDiagramFileError);
}

// A file named up to the folder's limit is saved over again; a save that
// fails names the whole file and gives the system's reason.
TEST_F(DiagramFile, ALongNameIsSavedOverAndAFailureNamesTheWholeFileAndWhy)
{
    TFlexDiagram diagram;
    // 246 digits plus ".lds" make a 250-character file name.
    const QString longest = Path(QString(246, u'7') + QStringLiteral(".lds"));
    diagram.SaveDiagram(longest);
    // One more row makes the second save differ from the first, so the comparison shows the old
    // file was replaced.
    diagram.SetRowCount(diagram.RowCount() + 1);
    diagram.SaveDiagram(longest);
    EXPECT_EQ(ReadAll(longest), DiagramToText(diagram).toUtf8());

    // 252 digits plus ".lds" make 256 characters, one more than the usual 255-byte limit for a
    // single name on Linux file systems.
    const QString tooLong = Path(QString(252, u'7') + QStringLiteral(".lds"));
    try {
        diagram.SaveDiagram(tooLong);
        ADD_FAILURE() << "saved under a name the folder cannot hold";
    } catch (const TDiagramFileError& error) {
        // A name that is too long gives just the path and the system's text for ENAMETOOLONG, with
        // no explanatory sentence.
        EXPECT_EQ(error.Text(),
                  tooLong + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
    }
}

// A folder that lets its file be changed but no file be added in it refuses
// the copy a save writes first: the message names the folder and the
// system's reason, and the file stays as it was. As root too: the save runs
// as an ordinary user.
TEST_F(DiagramFile, ASaveTheFolderRefusesNamesTheFolderAndWhy)
{
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/plant.lds");
    WriteAll(file, "old");
    // Anyone may write the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    // The folder may be read and entered but no entry may be added or removed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The temporary folder is opened to other users so the save run as an ordinary user can reach
    // the locked folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    TFlexDiagram diagram;
    QString text;
    {
        // Only the save runs inside this block; the chmod that restores the folder runs after it.
        UnprivilegedScope unprivileged;
        ASSERT_TRUE(unprivileged.Ok()) << "the test needs to save as an ordinary user";
        try {
            diagram.SaveDiagram(file);
            ADD_FAILURE() << "saved into a folder that lets no file be made";
        } catch (const TDiagramFileError& error) {
            text = error.Text();
        }
    }
    // The folder is made writable again, so its contents can be removed when the temporary folder
    // goes.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(text, "The folder \"" + folder + "\" refused the save of \"" + file +
                        "\": a save writes a new copy in the file's folder first, and the folder does not "
                        "let it be made. The file is as it was.\n\nDetail: " +
                        QString::fromLocal8Bit(strerror(EACCES)));
    // The old bytes are intact and no copy is left, hidden ones included.
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"plant.lds"});
}

} // namespace
