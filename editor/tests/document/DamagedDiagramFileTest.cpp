// The diagram reader on damaged copies of the example diagrams: every sample
// either loads (and then saves and paints) or is refused with
// TDiagramFileError and an empty canvas; nothing crashes, hangs or trips a
// sanitizer.
#include "u_FlexDiagram.h"

#include "../common/DamagedInput.h"
#include "../model/LibraryTestSupport.h"
#include "DocumentTestSupport.h"
#include "ScriptedPrompter.h"
#include "u_DiagramFile.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

const QString Examples = QStringLiteral(KS_SOURCE_DIR "/editor/examples");
const QString ShippedDevices = QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml");

struct DamagedDiagram : ::testing::Test
{
    StubKinds kinds;
    ScriptedPrompter prompter;
    PrompterGuard prompterGuard{prompter};
    pugi::xml_document deviceDocument;
    IDevices devices;
    QTemporaryDir dir;

    DamagedDiagram()
    {
        LoadXml(deviceDocument, ReadAll(ShippedDevices));
        devices = DevicesOfDocument(deviceDocument);
    }

    static QByteArray Example(const QString& name) { return ReadAll(Examples + u'/' + name); }

    // Reads the sample into a fresh canvas and checks the reader's contract.
    void Check(const damage::Sample& sample)
    {
        damage::Trace(sample);
        SCOPED_TRACE(sample.what);
        const damage::Watchdog watchdog(60s, sample.what);
        const QString path = dir.filePath(QStringLiteral("damaged.lds"));
        WriteAll(path, sample.bytes);
        TFlexDiagram diagram;
        diagram.SetFileName(path);
        RecordingLog log;
        int result = -1;
        try {
            result = diagram.LoadDiagram(path, devices, &log);
        } catch (const TDiagramFileError& error) {
            EXPECT_FALSE(error.Text().isEmpty());
            EXPECT_EQ(diagram.Controls().size(), 2u) << "only the rails stay after a refused file";
            EXPECT_EQ(diagram.FileName(), QString());
            return;
        }
        ASSERT_TRUE(result == DiagramFormat::Loaded || result == DiagramFormat::TooOld ||
                    result == DiagramFormat::TooNew)
            << result;
        if (result != DiagramFormat::Loaded)
            return;
        // What was read can be written and shown.
        pugi::xml_document saved;
        EXPECT_NO_THROW(LoadXml(saved, DiagramToText(diagram).toUtf8()));
        QImage image(320, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        diagram.PaintTo(painter, QPoint(0, 0), image.rect());
    }
};

TEST_F(DamagedDiagram, TruncatedAndByteDamagedExamplesAreReadOrRefused)
{
    const QStringList examples = QDir(Examples).entryList({QStringLiteral("*.lds")}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    std::uint64_t seed = 1;
    for (const QString& name : examples)
        for (const damage::Sample& sample : damage::ByteDamage(Example(name), seed++, 60, 60))
            Check({name.toStdString() + ": " + sample.what, sample.bytes});
}

TEST_F(DamagedDiagram, StructurallyDamagedExamplesAreReadOrRefused)
{
    const QStringList examples = QDir(Examples).entryList({QStringLiteral("*.lds")}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    std::uint64_t seed = 100;
    for (const QString& name : examples)
        for (const damage::Sample& sample : damage::XmlDamage(Example(name), seed++, 180))
            Check({name.toStdString() + ": " + sample.what, sample.bytes});
}

// Each root attribute and each placement of an element and a connector end
// with every hostile value.
TEST_F(DamagedDiagram, HostileNumbersInTheHeaderAndPlacementsAreReadOrRefused)
{
    const QByteArray original = Example(QStringLiteral("start-stop.lds"));
    struct Place
    {
        const char* xpath;
        const char* attribute;
    };
    const Place places[] = {
        {"/diagram", "rows"},
        {"/diagram", "columns"},
        {"/diagram", "cellsize"},
        {"/diagram", "build"},
        {"/diagram", "supported_build"},
        {"/diagram", "period"},
        {"/diagram", "device"},
        {"/diagram/element", "id"},
        {"/diagram/element", "left"},
        {"/diagram/element", "top"},
        {"/diagram/element", "width"},
        {"/diagram/element", "realwidth"},
        {"/diagram/element", "realheight"},
        {"/diagram/element/io/pin", "x"},
        {"/diagram/element/rect", "height"},
        {"/diagram/element/g/line", "y2"},
        {"/diagram/element/g/text", "font-size"},
    };
    for (const Place& place : places) {
        for (const std::string& value : damage::HostileValues()) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_buffer(original.constData(), size_t(original.size())));
            pugi::xml_node node = document.select_node(place.xpath).node();
            ASSERT_TRUE(node) << place.xpath;
            node.attribute(place.attribute).set_value(value.c_str());
            Check({std::string(place.xpath) + "@" + place.attribute + " = '" + value + "'",
                   damage::detail::Bytes(document)});
        }
    }
}

// Text nested far deeper than any file needs, inside the title, a class name
// and a variable item.
TEST_F(DamagedDiagram, DeeplyNestedTextIsReadOrRefused)
{
    const QByteArray original = Example(QStringLiteral("start-stop.lds"));
    for (const char* marker : {"<title>", "<cid>", "<forth>", "<variables>"})
        Check({std::string("nested 200000 deep after ") + marker,
               damage::DeeplyNested(original, marker, 200000)});
}

// Grids that the 32-bit canvas cannot hold, or that would put millions of
// link points on the rails, are refused as a whole; the largest ones it can
// hold are read.
TEST_F(DamagedDiagram, GridsBeyondTheCanvasReachAreRefused)
{
    struct Case
    {
        const char* root;
        bool refused;
    };
    const Case cases[] = {
        {"<diagram rows=\"2147483647\" cellsize=\"1\"/>", true},
        {"<diagram columns=\"10001\"/>", true},
        {"<diagram rows=\"21475\"/>", true},                        // 21475 x 100000 > 2^31 - 1
        {"<diagram cellsize=\"2147483647\"/>", true},               // the canvas's own 10 rows no longer fit
        {"<diagram columns=\"21474\" cellsize=\"100000\"/>", true}, // the rails do not fit beside them
        {"<diagram rows=\"10000\" columns=\"10000\" cellsize=\"214000\"/>", false},
        {"<diagram rows=\"-5\" columns=\"0\"/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const QString path = dir.filePath(QStringLiteral("grid.lds"));
        WriteAll(path, c.root);
        TFlexDiagram diagram;
        if (c.refused) {
            EXPECT_THROW(diagram.LoadDiagram(path, devices), TDiagramFileError);
            EXPECT_EQ(diagram.Controls().size(), 2u);
        } else {
            EXPECT_EQ(diagram.LoadDiagram(path, devices), DiagramFormat::TooOld);
        }
    }
}

// A grid beyond the limit is refused from the root's start tag alone: the
// rest of the file, here not even XML, is never read, and the message names
// the limit. A start tag the head scan cannot take (text in UTF-16) is still
// refused, after the whole file is read.
TEST_F(DamagedDiagram, OversizeGridIsRefusedFromTheRootBeforeTheRestIsRead)
{
    const QByteArray rest = "\n<element><cid>TLDMakeContact</ci"; // cut short: no longer XML
    struct Case
    {
        const char* what;
        QByteArray head;
        QString message;
    };
    const Case cases[] = {
        {"rows", "<diagram rows=\"20000\" columns=\"7\">",
         "attribute \"rows\": 20000 rows are more than the 10000 a diagram can have"},
        {"columns after a prolog",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand > -->\n"
         "<!DOCTYPE diagram [ <!ENTITY big \"x>\"> ]>\n<diagram title=\"a > b\"\n\tcolumns=\"10001\">",
         "attribute \"columns\": 10001 columns are more than the 10000 a diagram can have"},
        {"rows beyond the canvas's reach",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><diagram rows='10000' cellsize='214749'>",
         "attribute \"rows\": 10000 rows of 214749 units are more than the 2147483647 units the canvas "
         "reaches"},
    };
    const QString path = dir.filePath(QStringLiteral("huge.lds"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.head + rest);
        TFlexDiagram diagram;
        try {
            diagram.LoadDiagram(path, devices);
            ADD_FAILURE() << "loaded";
        } catch (const TDiagramFileError& error) {
            EXPECT_EQ(error.Text().toStdString(),
                      FileProblemText(TFileProblem::Damaged, path, c.message).toStdString());
        }
        EXPECT_EQ(diagram.Controls().size(), 2u);
    }

    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><diagram rows=\"20000\"/>");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteAll(path, utf16);
    TFlexDiagram diagram;
    EXPECT_THROW(diagram.LoadDiagram(path, devices), TDiagramFileError);
    EXPECT_EQ(diagram.Controls().size(), 2u);
}

// An element read at the lowest position moves onto the grid, a wire with it.
TEST_F(DamagedDiagram, AnElementAtTheLowestPositionIsPlacedOnTheGrid)
{
    QByteArray text = Example(QStringLiteral("start-stop.lds"));
    text.replace("left=\"105000\" top=\"0\"", "left=\"-2147483648\" top=\"-2147483648\"");
    const QString path = dir.filePath(QStringLiteral("lowest.lds"));
    WriteAll(path, text);
    TFlexDiagram diagram;
    ASSERT_EQ(diagram.LoadDiagram(path, devices), DiagramFormat::Loaded);
    const TFlexControl* element = diagram.FindControlById(3);
    ASSERT_TRUE(element);
    EXPECT_EQ(QPoint(element->Left(), element->Top()), QPoint(diagram.GridHOffset(), 0));
}

// A wire whose route spans the whole 32-bit range is read and shown.
TEST_F(DamagedDiagram, AWireAcrossTheWholeRangeIsReadAndShown)
{
    QByteArray text = Example(QStringLiteral("start-stop.lds"));
    text.replace("points=\"5000,55000 105000,55000\"",
                 "points=\"-2147483648,-2147483648 2147483647,2147483647\"");
    Check({"wire across the whole range", text});
    const QString path = dir.filePath(QStringLiteral("damaged.lds"));
    TFlexDiagram diagram;
    ASSERT_EQ(diagram.LoadDiagram(path, devices), DiagramFormat::Loaded);
    const TFlexControl* wire = diagram.FindControlById(7);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->Width(), std::numeric_limits<int>::max());
}

} // namespace
