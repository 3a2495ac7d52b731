/*
 * Checks the symbol files shipped beside the program against the source folder, the list from
 * LDSymbolFileNames and the Kinds table. Each file is loaded into a stub element chosen by the
 * root's cid text. The element is then turned into strings by PinsText and OptionsText and
 * compared with the file's row, along with its template, written-back body, pin geometry and name
 * text. The last test places every kind on a TFlexDocument at 200 %, paints it into an image saved
 * as symbol-sheet.png, and counts dark pixels inside each symbol's box.
 */
#include "LibraryTestSupport.h"
#include "XmlCheck.h"

#include "ProgramDirectory.h"
#include "u_FlexDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

namespace {

// What each kind relies on in its symbol: pins in order as direction and
// value type ("in:boolean"), its options with their defaults, its template.
struct KindSymbol
{
    // File name under ShippedFolder; without ".svg" and with "TLD" in front it is the expected
    // class id.
    const char* file;
    // Space-separated direction:type pairs in pin order, exactly as PinsText writes them.
    const char* pins;
    // name=value pairs in the order Options() iterates, as OptionsText writes them; an empty value
    // still keeps its "=", as in "type=".
    const char* options;
    // Expected CodeTemplate(); "" where the kind has none.
    const char* forth;
    const char* sampleName; // for the sheet
};

// One row per kind; the render test lays these out in this order, six to a row.
const KindSymbol Kinds[] = {
    {"BreakContact.svg", "in:boolean out:boolean", "number=-1 type=", "%d DI? NOT", "DI2"},
    {"MakeContact.svg", "in:boolean out:boolean", "number=-1 type=", "%d DI?", "DI1"},
    {"AnalogContact.svg", "in:boolean out:float", "number=-1 type=", "%d AI?", "AI 1"},
    {"RelayCoil.svg", "in:boolean out:boolean", "number=-1 type=RO", "%d RO!", "RO1"},
    {"TimeOnDelay.svg", "in:boolean out:boolean", "delay=0", "", "TON1"},
    {"TimeOffDelay.svg", "in:boolean out:boolean", "delay=0", "", "TOF1"},
    {"CellSMS.svg", "in:boolean out:boolean", "phone= sms=", "", "SMS1"},
    {"CellVoice.svg", "in:boolean out:boolean", "file= phonecount=0", "", "Voice1"},
    {"DigitalComparator.svg", "in:integer in:integer out:boolean", "compare=<", "", "CMP1"},
    {"AnalogComparator.svg", "in:float in:float out:boolean", "compare=<", "", "CMP2"},
    {"TimeComparator.svg", "in:boolean out:boolean",
     "compare== day= days=0 hour= interval=0.1 limit= minute= month= second= useday=0 usehour=0 useminute=0 "
     "usemonth=0 usesecond=0 useyear=0 year=",
     "", "CMP3"},
    {"PulseCounter.svg", "in:boolean in:boolean out:integer", "", "", "CNT1"},
    {"TimeCounter.svg", "in:boolean in:boolean out:integer", "precision=2", "", "CNT2"},
    {"PositiveTransition.svg", "in:boolean out:boolean", "", "", "PT1"},
    {"NegativeTransition.svg", "in:boolean out:boolean", "", "", "NT1"},
    {"Constant.svg", "in:boolean out:integer",
     "first_x=0 first_y=0 second_x=0 second_y=0 type=integer value=0 value_scale=0", "", "C1"},
    {"Display.svg", "in:boolean out:boolean", "color=BLACK text= x=0 y=0", "", "Print1"},
};

QString ShippedFolder()
{
    return ProgramDirectory() + "LDLib/";
}

std::string PinsText(const TLDElement& element)
{
    // Looked up by the enum's numeric value, so position 0 names value 0 and so on.
    static const char* const directions[] = {"in", "out", "unset", "invalid"};
    static const char* const types[] = {"boolean", "integer", "float", "unset", "invalid"};
    std::string text;
    // Only pins after the first get a leading space, so two pins give "in:boolean out:boolean".
    for (int i = 0; i < element.Pins().Count(); ++i)
        text += std::string(i ? " " : "") + directions[element.Pins()[i].direction] + ":" +
                types[element.Pins()[i].valueType];
    return text;
}

std::string OptionsText(const TLDElement& element)
{
    std::string text;
    // Same separator rule as PinsText: one option with value 0 gives "delay=0".
    for (const auto& [name, option] : element.Options())
        text += (text.empty() ? "" : " ") + name.toStdString() + "=" + option->value.toStdString();
    return text;
}

std::unique_ptr<TLDElement> LoadShipped(const QString& file, pugi::xml_document& document)
{
    QFile input(ShippedFolder() + file);
    // An unopenable file gives nullptr, which the callers assert against.
    if (!input.open(QIODevice::ReadOnly))
        return nullptr;
    LoadXml(document, input.readAll());
    const pugi::xml_node root = document.document_element();
    // The stub's class is picked from the text of the root's cid child; LoadSymbol then reads the
    // rest of the same root.
    auto element = MakeStubKind(NodeText(root.child("cid")));
    element->LoadSymbol(root);
    return element;
}

} // namespace

TEST(SymbolFiles, ExactlyTheSeventeenFilesAreShippedBesideTheProgram)
{
    // entryList sorts by name by default, so the expected list is sorted before the lists are
    // compared.
    QStringList shipped = QDir(ShippedFolder()).entryList(QDir::Files);
    QStringList sources = QDir(KS_SOURCE_DIR "/editor/LDLib").entryList(QDir::Files);
    QStringList expected = LDSymbolFileNames();
    expected.sort();
    EXPECT_EQ(shipped, expected);
    EXPECT_EQ(sources, expected);
    // Each table row must name a listed file, so no row refers to a file that is not shipped.
    for (const KindSymbol& kind : Kinds)
        EXPECT_TRUE(expected.contains(kind.file)) << kind.file;
}

TEST(SymbolFiles, EachIsWellFormedAndReadsAsItsKindNeedsIt)
{
    for (const KindSymbol& kind : Kinds) {
        SCOPED_TRACE(kind.file);
        QFile file(ShippedFolder() + kind.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // An empty complaint means xmllint found the text well-formed.
        EXPECT_EQ(XmllintComplaint(file.readAll().toStdString()), "");

        pugi::xml_document document;
        auto element = LoadShipped(kind.file, document);
        ASSERT_TRUE(element);
        // chopped(4) drops ".svg", so "MakeContact.svg" expects "TLDMakeContact".
        const QString expectedClass = "TLD" + QString(kind.file).chopped(4);
        EXPECT_EQ(element->ClassId(), expectedClass);
        EXPECT_EQ(PinsText(*element), kind.pins);
        EXPECT_EQ(OptionsText(*element), kind.options);
        EXPECT_EQ(element->CodeTemplate(), kind.forth);
        // Nothing in the file is lost or bent by the reader: written back,
        // the element gives the file's own children.
        EXPECT_EQ(SavedSymbolBody(*element), SymbolBody(document.document_element()));

        // The kind's own pins, which diagram files and pastes are held to,
        // are the file's.
        const std::vector<TSymbolPin> kindPins = SymbolPins(expectedClass);
        // Counts must match before the indexed loop, or it would read past kindPins.
        ASSERT_EQ(int(kindPins.size()), element->Pins().Count());
        for (int i = 0; i < element->Pins().Count(); ++i) {
            EXPECT_EQ(kindPins[size_t(i)].direction, element->Pins()[i].direction) << i;
            // An unset value type in the kind's pins accepts whatever type the file gives.
            if (kindPins[size_t(i)].valueType != TLDPin::ValueUnset)
                EXPECT_EQ(kindPins[size_t(i)].valueType, element->Pins()[i].valueType) << i;
        }

        // Pins sit on the box's left or right edge at a rung's height, so
        // they meet the rails' link points when the element fills grid cells.
        for (int i = 0; i < element->Pins().Count(); ++i) {
            const TLDPin& pin = element->Pins()[i];
            EXPECT_TRUE(pin.x == 0 || pin.x == element->SymbolWidth()) << i;
            // Rung heights end in 55 within each 100 units, such as 55 or 155.
            EXPECT_EQ(pin.y % 100, 55) << i;
            // Inputs lie on the left edge and outputs on the right.
            EXPECT_EQ(pin.x == 0, pin.direction == TLDPin::Input) << i;
        }
        // The clickable area lies inside the box and leaves the pins free.
        const TSymbolRect inner = element->InnerRect();
        EXPECT_GT(inner.left, 0);
        EXPECT_LT(inner.right, element->SymbolWidth());
        EXPECT_GT(inner.bottom, inner.top);
        EXPECT_LE(inner.bottom, element->SymbolHeight());
        // A text primitive carries the display name.
        element->SetName(kind.sampleName);
        // After SetName, the symbol's text primitive must read the sample name, for example "DI1".
        EXPECT_EQ(element->Primitives().GetText(), kind.sampleName);
    }
}

// All seventeen symbols on one sheet, as the canvas paints them at 200 %,
// each captioned with its file name: symbol-sheet.png beside the test.
TEST(SymbolFiles, RenderToASheetAPersonCanLookAt)
{
    const int zoom = 200;
    const int columns = 6;
    // With 6 columns the document is 780000 units wide; its height covers three rows, each two
    // cells tall.
    const int cell = 130000; // document units per sheet cell
    TFlexDocument canvas;
    canvas.SetScale(zoom);
    canvas.SetDocWidth(columns * cell);
    canvas.SetDocHeight(3 * 2 * cell);
    // Sized before the loop, so no document moves while the later ones are loaded.
    std::vector<pugi::xml_document> documents(std::size(Kinds));
    for (size_t i = 0; i < std::size(Kinds); ++i) {
        auto element = LoadShipped(Kinds[i].file, documents[i]);
        ASSERT_TRUE(element) << Kinds[i].file;
        element->SetName(Kinds[i].sampleName);
        // The canvas takes the element; placed stays usable to position it.
        TFlexControl* placed = canvas.Add(std::move(element));
        // For i = 7: column 1 and row 1, so left = 145000 and top = 280000.
        placed->SetLeft(int(i % columns) * cell + 15000);
        placed->SetTop(int(i / columns) * 2 * cell + 20000);
    }
    // Image size in pixels is the document size scaled to the 200 % zoom.
    const QSize size(canvas.ScaleValue(canvas.DocWidth()), canvas.ScaleValue(canvas.DocHeight()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so painting has ended before the image is saved.
        QPainter painter(&image);
        QPainterSurface surface(painter);
        canvas.Paint(surface);
        painter.setPen(Qt::darkGray);
        for (size_t i = 0; i < std::size(Kinds); ++i) {
            const QPoint at = canvas.DocToClient(
                QPoint(int(i % columns) * cell + 5000, int(i / columns) * 2 * cell + 10000));
            painter.drawText(at, QString(Kinds[i].file).chopped(4));
        }
    }
    const QString path = QCoreApplication::applicationDirPath() + "/symbol-sheet.png";
    // The sheet is written into the test executable's folder.
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    // Every symbol drew something inside its own box.
    for (size_t i = 0; i < std::size(Kinds); ++i) {
        // At(i) is taken to follow the order of Add above.
        const QRect box = canvas.DocToClient(canvas.At(int(i))->DocRect());
        int dark = 0;
        // QRect's right() and bottom() are inclusive, so these loops skip the box's last row and
        // column.
        for (int y = box.top(); y < box.bottom(); ++y)
            for (int x = box.left(); x < box.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        // More than 200 pixels darker than mid-gray must fall inside each box.
        EXPECT_GT(dark, 200) << Kinds[i].file;
    }
}
