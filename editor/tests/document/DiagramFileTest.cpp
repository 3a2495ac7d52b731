/*
 * Tests the diagram file layer: reading and writing header attributes, the cycle period check, the
 * version verdict, the title taken from a caption, keeping a device model and loading and saving
 * whole documents. The header reader fills defaults for absent attributes and refuses malformed
 * ones with a TDiagramFileError naming the attribute. Period refusals also go to an optional log.
 * Loading and saving go through a file path and report failures in plain words followed by the XML
 * reader's own detail. The schema tests run xmllint with the RELAX NG file against the example
 * diagrams and against handmade roots.
 */
#include "u_DiagramFile.h"

#include "DocumentTestSupport.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// KS_SOURCE_DIR comes from the build, so the schema and examples are read from the source tree
// rather than from the build folder.
const QString Schema = QStringLiteral(KS_SOURCE_DIR "/editor/data/lds.rng");
const QString Examples = QStringLiteral(KS_SOURCE_DIR "/editor/examples");

// The returned node lives in the given document, so the caller's document must outlive it.
pugi::xml_node Parse(pugi::xml_document& document, const char* text)
{
    LoadXml(document, QByteArray(text));
    return document.document_element();
}

TEST(DiagramHeader, ReadsEachAttributeOrItsDefault)
{
    // Absent rows and columns stay empty optionals, while the other fields fall back to defaults:
    // cell size 100000, build 1, supported build 10, period 0.1, device -1.
    struct Case
    {
        const char* root;
        std::optional<int32_t> rows, columns;
        int32_t cellSize, build, supportedBuild;
        const char* period;
        int32_t device;
    };
    const Case cases[] = {
        {"<diagram/>", {}, {}, 100000, 1, 10, "0.1", -1},
        {"<diagram rows=\"12\" columns=\"9\" cellsize=\"50000\" build=\"26\" period=\"0.5\" device=\"3\" "
         "supported_build=\"15\"/>",
         12, 9, 50000, 26, 15, "0.5", 3},
        {"<any columns=\"4\" build=\"12\"/>", {}, 4, 100000, 12, 10, "0.1", -1},
        {"<diagram rows=\"-3\" device=\"-1\"/>", -3, {}, 100000, 1, 10, "0.1", -1},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        RecordingLog log;
        const TDiagramHeader header = ReadDiagramHeader(Parse(document, c.root), &log);
        EXPECT_EQ(header.rows, c.rows) << c.root;
        EXPECT_EQ(header.columns, c.columns) << c.root;
        EXPECT_EQ(header.cellSize, c.cellSize) << c.root;
        EXPECT_EQ(header.build, c.build) << c.root;
        EXPECT_EQ(header.supportedBuild, c.supportedBuild) << c.root;
        EXPECT_EQ(header.period, QString::fromLatin1(c.period)) << c.root;
        EXPECT_EQ(header.device, c.device) << c.root;
        EXPECT_TRUE(log.lines.empty()) << c.root;
    }
}

TEST(DiagramHeader, NumberThatIsNoIntegerFailsNamingTheAttribute)
{
    // Each root holds one bad value: not a number, a fraction, empty, zero cell size, inner space,
    // hexadecimal, a word, or 99999999999, which overflows 32 bits.
    const char* roots[] = {
        "<diagram rows=\"x\"/>",     "<diagram columns=\"7.5\"/>",      "<diagram cellsize=\"\"/>",
        "<diagram cellsize=\"0\"/>", "<diagram build=\"2 6\"/>",        "<diagram supported_build=\"0x1A\"/>",
        "<diagram device=\"one\"/>", "<diagram rows=\"99999999999\"/>",
    };
    for (const char* root : roots) {
        pugi::xml_document document;
        try {
            ReadDiagramHeader(Parse(document, root), nullptr);
            ADD_FAILURE() << "accepted " << root;
        } catch (const TDiagramFileError& error) {
            // Takes the attribute name from the root text, e.g. <diagram rows="x"/> is cut at the
            // first = to <diagram rows, whose second space-separated field is rows.
            const QString attribute = QString::fromLatin1(root).section(u'=', 0, 0).section(u' ', 1);
            EXPECT_TRUE(error.Text().contains(u'"' + attribute + u'"')) << error.what();
        }
    }
}

TEST(DiagramHeader, WritesAttributesInFileOrderWithBuild26)
{
    struct Case
    {
        int32_t device;
        int32_t supportedBuild;
        const char* expected;
    };
    // Attributes always come in the order rows, columns, cellsize, build, period, device,
    // supported_build. Device -1 drops its attribute, while device 0 is still written.
    const Case cases[] = {
        {4, 15,
         "<diagram rows=\"10\" columns=\"7\" cellsize=\"100000\" build=\"26\" period=\"0.25\" device=\"4\" "
         "supported_build=\"15\" />\n"},
        {0, 10,
         "<diagram rows=\"10\" columns=\"7\" cellsize=\"100000\" build=\"26\" period=\"0.25\" device=\"0\" "
         "supported_build=\"10\" />\n"},
        {-1, 10,
         "<diagram rows=\"10\" columns=\"7\" cellsize=\"100000\" build=\"26\" period=\"0.25\" "
         "supported_build=\"10\" />\n"},
    };
    for (const Case& c : cases) {
        TDiagramHeader header;
        header.rows = 10;
        header.columns = 7;
        // The written build is 26 in every case, whatever value the header carries.
        header.build = 12; // what a file said; the writer always states its own build
        header.period = QStringLiteral("0.25");
        header.device = c.device;
        header.supportedBuild = c.supportedBuild;
        pugi::xml_document document;
        const pugi::xml_node root = document.append_child("diagram");
        WriteDiagramHeader(root, header);
        EXPECT_EQ(XmlToString(root), c.expected);
    }
}

TEST(DiagramHeader, WrittenHeaderReadsBack)
{
    // Build is never set here, yet it reads back as DiagramFormat::WriterBuild, because the writer
    // states its own build.
    TDiagramHeader header;
    header.rows = 3;
    header.columns = 11;
    header.cellSize = 80000;
    header.period = QStringLiteral("1.5");
    header.device = 2;
    header.supportedBuild = 15;
    pugi::xml_document document;
    WriteDiagramHeader(document.append_child("diagram"), header);
    const TDiagramHeader back = ReadDiagramHeader(document.document_element(), nullptr);
    EXPECT_EQ(back.rows, 3);
    EXPECT_EQ(back.columns, 11);
    EXPECT_EQ(back.cellSize, 80000);
    EXPECT_EQ(back.build, DiagramFormat::WriterBuild);
    EXPECT_EQ(back.period, QStringLiteral("1.5"));
    EXPECT_EQ(back.device, 2);
    EXPECT_EQ(back.supportedBuild, 15);
}

// A period is a positive decimal, kept with a point and a digit on each
// side; one the program cannot run with is refused with its text, never
// replaced.
TEST(DiagramPeriod, APositiveDecimalIsKeptWithItsPointAnythingElseIsRefusedNamingIt)
{
    struct Case
    {
        const char* text;
        // The accepted form: a leading point gains a 0, a missing fraction gains .0 and
        // surrounding spaces are trimmed, as with " 7 " becoming 7.0.
        const char* period;   // "" for refused
        bool tooLong = false; // refused as longer than the controller's timer takes
    };
    const Case cases[] = {
        {"0.1", "0.1"},
        {"0.25", "0.25"},
        {"12.5", "12.5"},
        {" 0.5 ", "0.5"},
        {"1234567.8", "1234567.8"},
        {"0.0000001", "0.0000001"},
        {"00.50", "00.50"},
        {"2", "2.0"},
        {"10", "10.0"},
        {".5", "0.5"},
        {"5.", "5.0"},
        {" 7 ", "7.0"},
        // Up to the longest time the controller's timer takes, 21474836.47 s.
        {"21474836", "21474836.0"},
        {"21474836.", "21474836.0"},
        {"021474836", "021474836.0"},
        {"21474837", "", true},
        {"123456789", "", true},
        {"999999999", "", true},
        {"0", ""},
        {"00000", ""},
        {"0.", ""},
        {".0", ""},
        {"0.0", ""},
        {"0.000", ""},
        {"000.00000", ""},
        {"0.1 DROP", ""},
        {"0,5", ""},
        {"", ""},
        {".", ""},
        {"-1", ""},
        {"+1", ""},
        {"1e3", ""},
        {"0.5.1", ""},
        {"0x10", ""},
        {"12345678.9", ""},
        {"0.00000001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CyclePeriod(text).value_or(QString()), QString::fromLatin1(c.period));
        RecordingLog log;
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("diagram");
        root.append_attribute("period") = c.text;
        // A non-empty expected period means the header reader must take it silently, with nothing
        // in the log.
        if (*c.period) {
            EXPECT_EQ(ReadDiagramHeader(root, &log).period, QString::fromLatin1(c.period));
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        const std::string refusal =
            std::string("The main cycle period \"") + c.text +
            (c.tooLong
                 ? "\" is longer than 21474836.47 seconds, the longest time the controller's timer takes."
                 : "\" is not a number of seconds above 0 of at most 9 characters, such as 0.1 or 2.");
        try {
            ReadDiagramHeader(root, &log);
            ADD_FAILURE() << "taken";
        } catch (const TDiagramFileError& error) {
            EXPECT_EQ(error.Text().toStdString(), refusal);
        }
        // A refused period is both thrown and logged, the log holding exactly the thrown text
        // once.
        EXPECT_EQ(log.lines, std::vector<std::string>{refusal});
    }

    // A period of 60 digits would be cut by the line wrap into two numbers;
    // the refusal shows only its start.
    try {
        // The 60-digit period is shown only by its first 40 digits followed by "...".
        CheckedPeriod(QString(60, u'1'), nullptr);
        ADD_FAILURE() << "taken";
    } catch (const TDiagramFileError& error) {
        EXPECT_TRUE(error.Text().startsWith("The main cycle period \"" + QString(40, u'1') + "...\" is not"))
            << error.Text().toStdString();
    }
}

TEST(DiagramVersion, RefusesOldAndNewFilesWithTheirMessages)
{
    const QString tooOld = QStringLiteral("Deprecated format of diagram.\nCreated by Kolvane build: ");
    const QString tooNew = QStringLiteral("Diagram format is too new.\nCreated by Kolvane build: ");
    const QString file = QStringLiteral("\n\n/plans/pump.lds");
    struct Case
    {
        int32_t build, supportedBuild;
        int result;
        QStringList messages;
    };
    // A build below 10 is too old. A supported build above the writer's 26 is too new, and the
    // message shows the build, formatted as 1.<build>. With both at once, both messages are given,
    // too old first, and the verdict is TooNew.
    const Case cases[] = {
        {1, 10, DiagramFormat::TooOld, {tooOld + "1.1" + file}}, // a root without attributes
        {9, 10, DiagramFormat::TooOld, {tooOld + "1.9" + file}},
        {10, 10, DiagramFormat::Loaded, {}},
        {26, 26, DiagramFormat::Loaded, {}},
        {26, 27, DiagramFormat::TooNew, {tooNew + "1.26" + file}}, // the build, not the supported build
        {5, 30, DiagramFormat::TooNew, {tooOld + "1.5" + file, tooNew + "1.5" + file}},
    };
    for (const Case& c : cases) {
        const TVersionVerdict verdict = CheckDiagramVersion(c.build, c.supportedBuild, "/plans/pump.lds");
        EXPECT_EQ(verdict.result, c.result) << c.build << " " << c.supportedBuild;
        EXPECT_EQ(verdict.messages, c.messages) << c.build << " " << c.supportedBuild;
    }
}

TEST(DiagramTitle, IsTheCaptionAfterItsLastSeparator)
{
    // The title is the text after the last slash or backslash, mixed ones included. A trailing
    // separator or none at all returns the whole caption, and an empty caption stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.lds", "b.lds"},
        {"x.lds", "x.lds"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"/home/u/b.lds", "b.lds"},
        {"/home/u\\v/w.lds", "w.lds"},
        {"/home/u/", "/home/u/"},
        {"", ""},
        {"No name", "No name"},
    };
    for (const auto& [caption, title] : cases)
        EXPECT_EQ(DiagramTitle(QString::fromUtf8(caption)), QString::fromUtf8(title)) << caption;
}

TEST(DiagramMessages, UnmatchedDeviceNamesTheIdAndTheListsFile)
{
    // Only the start is fixed: the device id, the quoted list path and a line break.
    EXPECT_TRUE(
        UnmatchedDeviceMessage(17, QStringLiteral("/opt/kolvane/device_conf.xml"))
            .startsWith(QStringLiteral(
                "The device with id 17 is not in the device list \"/opt/kolvane/device_conf.xml\".\n")));
}

TEST(KeptDevice, WritesTheModelBackAsRead)
{
    pugi::xml_document file;
    const pugi::xml_node root =
        Parse(file, "<diagram><model><variables><item index=\"5\" type=\"bool\">1</item>"
                    "<item index=\"2\" type=\"timer\">0.5</item></variables><note a=\"b\"/>"
                    "</model></diagram>");
    TKeptDevice kept;
    EXPECT_FALSE(kept.IsSet());
    // The kept model stands for device 7, and its model children are written back as they were in
    // the file, nested and in order.
    kept.Keep(7, root.child("model"));
    file.reset(); // the kept model does not depend on the file's document

    const TKeptDevice copy = kept;
    pugi::xml_document out;
    // A copy of the kept device writes the model under the given parent and returns the appended
    // model node.
    const pugi::xml_node model = copy.AppendModel(out.append_child("diagram"));
    EXPECT_TRUE(copy.IsSet());
    EXPECT_EQ(copy.DeviceId(), 7);
    EXPECT_EQ(XmlToString(model), "<model>\n"
                                  "\t<variables>\n"
                                  "\t\t<item index=\"5\" type=\"bool\">1</item>\n"
                                  "\t\t<item index=\"2\" type=\"timer\">0.5</item>\n"
                                  "\t</variables>\n"
                                  "\t<note a=\"b\" />\n"
                                  "</model>\n");

    // A null model node still yields an empty model element on output, and Clear then unsets the
    // kept device.
    kept.Keep(3, pugi::xml_node());
    pugi::xml_document empty;
    EXPECT_EQ(XmlToString(kept.AppendModel(empty.append_child("diagram"))), "<model />\n");
    kept.Clear();
    EXPECT_FALSE(kept.IsSet());
}

TEST(DiagramDocument, ReaderErrorsNameTheFileAndSayWhatIsWrongInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* plain;  // what the user is told first
        const char* detail; // the reader's own words, after it
    };
    // Files ending inside the root read as cut short, while text, comment-only, empty and
    // mismatched-tag files read as not a diagram. Each text starts with the quoted path and puts
    // the reader's detail after "Detail: ".
    const Case cases[] = {
        {"text.lds", "this is not XML", "is not a diagram", "No document element found"},
        {"comment.lds", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", "is not a diagram",
         "No document element found"},
        {"cut.lds", "<?xml version=\"1.0\"?>\n<diagram rows=\"3\">\n\t<title>a</title>\n", "is cut short",
         "Start-end tags mismatch"},
        {"cut-in-tag.lds", "<?xml version=\"1.0\"?>\n<diagram rows=\"3\">\n\t<elem", "is cut short",
         "at offset"},
        {"broken.lds", "<diagram><title>a</oops></diagram>", "is not a diagram", "Start-end tags mismatch"},
        {"empty.lds", "", "is not a diagram", "No document element found"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        WriteAll(path, c.bytes);
        pugi::xml_document document;
        try {
            LoadDiagramDocument(document, path);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const TDiagramFileError& error) {
            const QString text = error.Text();
            EXPECT_TRUE(text.startsWith("The file \"" + path + "\" " + c.plain)) << text.toStdString();
            EXPECT_TRUE(text.contains("\n\nDetail: ")) << text.toStdString();
            EXPECT_GT(text.indexOf(QLatin1String(c.detail)), text.indexOf("Detail: ")) << text.toStdString();
        }
    }
    pugi::xml_document document;
    try {
        // A path with no file behind it is reported as one that cannot be read, again naming the
        // path.
        LoadDiagramDocument(document, dir.filePath(QStringLiteral("missing.lds")));
        ADD_FAILURE() << "a missing file was read";
    } catch (const TDiagramFileError& error) {
        EXPECT_TRUE(
            error.Text().startsWith("The file \"" + dir.filePath("missing.lds") + "\" cannot be read."))
            << error.Text().toStdString();
    }
}

TEST(DiagramDocument, SaveWritesExactlyTheTextBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("d.lds"));
    // The old content is longer than the new, so leftover bytes from an in-place partial write
    // would show in ReadAll.
    WriteAll(path, "old content that is longer than the new one, so a partial write would show");

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("diagram");
    SetNodeText(root.append_child("title"), QStringLiteral("Насос & <вентиль>"));
    root.append_child("model");
    const QByteArray bytes = DiagramDocumentBytes(document);
    // The bytes hold the XML declaration, tab indentation and escaped & and <, > in the title,
    // keeping the non-ASCII text as it stands.
    EXPECT_EQ(bytes,
              QByteArray("<?xml version=\"1.0\"?>\n<diagram>\n\t<title>Насос &amp; &lt;вентиль&gt;</title>\n"
                         "\t<model />\n</diagram>\n"));
    SaveDiagramDocument(path, document);
    EXPECT_EQ(ReadAll(path), bytes);
    // Only the saved file is left in the folder, so the save leaves no side file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("d.lds")});

    pugi::xml_document back;
    LoadDiagramDocument(back, path);
    // Loading the saved file and producing its bytes again gives exactly the saved bytes.
    EXPECT_EQ(DiagramDocumentBytes(back), bytes);
}

TEST(DiagramDocument, FailedSaveReportsAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("no/such/folder/d.lds"));
    pugi::xml_document document;
    document.append_child("diagram");
    // The parent folders do not exist; the save throws and no file appears at the path.
    EXPECT_THROW(SaveDiagramDocument(path, document), TDiagramFileError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DiagramSchema, AcceptsEveryExampleThatTheReaderLoads)
{
    const QStringList examples = QDir(Examples).entryList({QStringLiteral("*.lds")}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        const QString path = Examples + u'/' + name;
        // xmllint with --noout prints nothing for a valid file, so empty output means the example
        // passes the schema.
        EXPECT_EQ(Xmllint({"--noout", "--relaxng", Schema, path}), QString()) << name.toStdString();
        pugi::xml_document document;
        LoadDiagramDocument(document, path);
        const TDiagramHeader header = ReadDiagramHeader(document.document_element(), nullptr);
        EXPECT_EQ(CheckDiagramVersion(header.build, header.supportedBuild, "x.lds").result,
                  DiagramFormat::Loaded);
        // Each example's title must equal its file name.
        EXPECT_EQ(QString::fromUtf8(document.document_element().child("title").text().get()), name);
    }
}

TEST(DiagramSchema, RefusesMisplacedChildrenAndMissingAttributes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* root = "<diagram rows=\"1\" columns=\"1\" cellsize=\"100000\" build=\"26\" period=\"0.1\" "
                       "supported_build=\"10\">";
    const char* connector =
        "<connector id=\"4\" left=\"0\" top=\"0\" height=\"0\" width=\"0\"><cid>TLDConnector</cid>"
        "<types/><io><pin/><pin/></io></connector>";
    const char* element =
        "<element id=\"3\" left=\"0\" top=\"0\" width=\"100\" height=\"100\" realwidth=\"1\" "
        "realheight=\"1\"><cid>TLDConstant</cid><g stroke=\"black\"/><io/><options/><forth/>"
        "<rect x=\"0\" y=\"0\" width=\"0\" height=\"0\" fill=\"none\" inside=\"true\"/></element>";
    struct Case
    {
        QByteArray text;
        bool valid;
    };
    // Only the first case is valid: title, model, then elements before connectors, a
    // supported_build, a period with a point and a root named diagram. Each other case breaks one
    // of these.
    const Case cases[] = {
        {QByteArray(root) + "<title/><model/>" + element + connector + "</diagram>", true},
        {QByteArray(root) + "<title/><model/>" + connector + element + "</diagram>", false},
        {QByteArray(root) + "<model/><title/></diagram>", false},
        {QByteArray(root) + "<title/></diagram>", false},
        {QByteArray(root).replace(" supported_build=\"10\"", "") + "<title/><model/></diagram>", false},
        {QByteArray(root).replace("period=\"0.1\"", "period=\"0,1\"") + "<title/><model/></diagram>", false},
        {QByteArray(root).replace("diagram", "scheme") + "<title/><model/></scheme>", false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case.lds"));
        WriteAll(path, c.text);
        EXPECT_EQ(Xmllint({"--noout", "--relaxng", Schema, path}).isEmpty(), c.valid) << c.text.toStdString();
    }
}

} // namespace
