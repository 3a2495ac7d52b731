/*
 * Tests for dropping library prototypes onto a diagram. LoadPrototypes fills a library from the
 * shipped symbol files, and FreeCell picks a drop point that does not overlap earlier drops. The
 * tests check that dropped names are numbered per stem, that a stem's numbering is shared between
 * kinds, and that a freed number is reused. They also check which prototype properties a drop
 * copies, that undo and redo restore a drop, and that cell kinds drop only on a device with their
 * feature.
 */
#include "u_FlexDiagram.h"
#include "u_LDComparator.h"
#include "u_LDConstant.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"
#include "u_LDTimeCounter.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// A library of the shipped symbols, as the loader fills it.
void LoadPrototypes(TLDControlsLibrary& library)
{
    // Kinds are registered first, so CreateElementByClassName can resolve the class name each
    // symbol file gives.
    RegisterElementKinds();
    for (const QString& file : LDSymbolFileNames()) {
        pugi::xml_document doc;
        const QString path = QStringLiteral(KS_SOURCE_DIR "/editor/LDLib/") + file;
        ASSERT_TRUE(doc.load_file(path.toUtf8().constData())) << path.toStdString();
        // Each symbol file names its element class in the root's cid child.
        const QString className = QString::fromUtf8(doc.document_element().child_value("cid"));
        std::unique_ptr<TLDElement> prototype = CreateElementByClassName(className);
        ASSERT_NE(prototype, nullptr) << className.toStdString();
        prototype->LoadSymbol(doc.document_element());
        library.Add(std::move(prototype));
    }
}

// A client point (at 100 %) of the first cell, row by row, where the
// prototype fits without lying on a dropped element: no two elements share
// a cell.
QPoint FreeCell(const TFlexDiagram& diagram, const TFlexSchemeControl& prototype)
{
    // Scans rows, then columns. Each cell's top-left corner is computed in diagram units, shifted
    // right by the grid's horizontal offset.
    for (int row = 0; row < diagram.RowCount(); ++row)
        for (int column = 0; column < diagram.ColumnCount(); ++column) {
            const QPoint corner(diagram.GridHOffset() + column * diagram.CellSize(),
                                row * diagram.CellSize());
            // The whole prototype rectangle must be free, not only the cell's corner.
            if (diagram.IsPlaceFree(QRect(corner, QSize(prototype.Width(), prototype.Height()))))
                return corner / 1000 + QPoint(10, 10);
        }
    // When every cell is taken, the test is marked failed and the default point is returned.
    ADD_FAILURE() << "no free cell left";
    return {};
}

} // namespace

TEST(DropNames, DroppedKindsAreNumberedPerStemAndSharedStemsShareTheNumbering)
{
    TLDControlsLibrary library;
    LoadPrototypes(library);
    TFlexDiagram diagram;
    diagram.SetLibrary(&library);

    // CNT numbering is shared by pulse and time counters, giving CNT1, CNT2 and CNT3. CMP is
    // shared by analog and digital comparators, while TON and TOF count separately.
    const std::pair<const char*, const char*> drops[] = {
        {"TLDConstant", "C1"},
        {"TLDConstant", "C2"},
        {"TLDPulseCounter", "CNT1"},
        {"TLDTimeCounter", "CNT2"},
        {"TLDPulseCounter", "CNT3"},
        {"TLDAnalogComparator", "CMP1"},
        {"TLDDigitalComparator", "CMP2"},
        {"TLDTimeOnDelay", "TON1"},
        {"TLDTimeOffDelay", "TOF1"},
        {"TLDTimeOnDelay", "TON2"},
        {"TLDPositiveTransition", "PT1"},
        {"TLDPositiveTransition", "PT2"},
        {"TLDNegativeTransition", "NT1"},
    };
    for (const auto& [className, name] : drops) {
        TFlexSchemeControl* prototype = library.Find(QString::fromLatin1(className));
        ASSERT_NE(prototype, nullptr) << className;
        auto* element =
            dynamic_cast<TLDElement*>(diagram.DropElement(*prototype, FreeCell(diagram, *prototype)));
        ASSERT_NE(element, nullptr) << className;
        EXPECT_EQ(element->GetName().toStdString(), name) << className;
    }

    // A freed number is taken again by the next drop of any kind of the stem.
    for (TLDElement* element : CollectElements(diagram))
        if (element->GetName() == QLatin1String("CNT1"))
            diagram.History().DestroyControl(element);
    TFlexSchemeControl* counterPrototype = library.Find("TLDTimeCounter");
    auto* counter = dynamic_cast<TLDElement*>(
        diagram.DropElement(*counterPrototype, FreeCell(diagram, *counterPrototype)));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetName(), "CNT1");

    // The analog contact takes no name of its own.
    TFlexSchemeControl* contactPrototype = library.Find("TLDAnalogContact");
    auto* contact = dynamic_cast<TLDElement*>(
        diagram.DropElement(*contactPrototype, FreeCell(diagram, *contactPrototype)));
    ASSERT_NE(contact, nullptr);
    // The dropped analog contact keeps the prototype's name unchanged.
    EXPECT_EQ(contact->GetName(), static_cast<TLDElement*>(library.Find("TLDAnalogContact"))->GetName());
}

TEST(DropNames, DropTakesWhatEachKindCopiesFromItsPrototype)
{
    TLDControlsLibrary library;
    LoadPrototypes(library);
    TFlexDiagram diagram;
    diagram.SetLibrary(&library);

    auto* comparatorPrototype = dynamic_cast<TLDAnalogComparator*>(library.Find("TLDDigitalComparator"));
    auto* counterPrototype = dynamic_cast<TLDTimeCounter*>(library.Find("TLDTimeCounter"));
    auto* constantPrototype = dynamic_cast<TLDConstant*>(library.Find("TLDConstant"));
    ASSERT_TRUE(comparatorPrototype && counterPrototype && constantPrototype);
    // These prototype changes show what a drop takes over and what it resets.
    comparatorPrototype->SetCompareType(">=");
    counterPrototype->SetPrecision(3);
    constantPrototype->SetConstantType("float");
    constantPrototype->SetValue("2.5");
    constantPrototype->GetScaleData().GetSecondPoint().SetX("10");

    auto* comparator = dynamic_cast<TLDAnalogComparator*>(
        diagram.DropElement(*comparatorPrototype, FreeCell(diagram, *comparatorPrototype)));
    auto* counter = dynamic_cast<TLDTimeCounter*>(
        diagram.DropElement(*counterPrototype, FreeCell(diagram, *counterPrototype)));
    auto* constant = dynamic_cast<TLDConstant*>(
        diagram.DropElement(*constantPrototype, FreeCell(diagram, *constantPrototype)));
    ASSERT_TRUE(comparator && counter && constant);
    EXPECT_EQ(comparator->GetCompareType(), ">=");
    // Precision is not copied, so the dropped counter starts at 2. The constant's scale point is
    // reset to "0", while its type and value are copied.
    EXPECT_EQ(counter->GetPrecision(), 2);
    EXPECT_EQ(constant->GetConstantType(), "float");
    EXPECT_EQ(constant->GetValue(), "2.5");
    EXPECT_EQ(constant->GetScaleData().GetSecondPoint().GetX(), "0");

    // Undo and redo of the drop bring back the element with its name.
    diagram.History().Undo();
    diagram.History().Redo();
    bool found = false;
    for (TLDElement* element : CollectElements(diagram))
        if (auto* again = dynamic_cast<TLDConstant*>(element))
            found = again->GetName() == QLatin1String("C1") && again->GetValue() == QLatin1String("2.5");
    EXPECT_TRUE(found);
}

TEST(DropNames, CellsDropOnlyOnADeviceWithTheirFeatureAndTheTimeComparatorCountsAmongTheComparators)
{
    TLDControlsLibrary library;
    LoadPrototypes(library);
    pugi::xml_document devices;
    // The device lists only the SMS and Voice features.
    ASSERT_TRUE(devices.load_string("<devices><device id=\"1\"><features><feature name=\"SMS\"/>"
                                    "<feature name=\"Voice\"/></features></device></devices>"));
    const IDevices list = DevicesOfDocument(devices);
    TFlexDiagram diagram;
    diagram.SetLibrary(&library);
    diagram.SetDeviceSource([list] { return list; });

    const auto drop = [&](const char* className) {
        TFlexSchemeControl* prototype = library.Find(QString::fromLatin1(className));
        EXPECT_NE(prototype, nullptr) << className;
        auto* element =
            prototype
                ? dynamic_cast<TLDElement*>(diagram.DropElement(*prototype, FreeCell(diagram, *prototype)))
                : nullptr;
        // A missing prototype or a refused drop is reported as "refused".
        return element ? element->GetName().toStdString() : std::string("refused");
    };
    // Without a device no cell is supported; a refused drop leaves no step.
    EXPECT_EQ(drop("TLDCellSMS"), "refused");
    // A refused drop records no undo step.
    EXPECT_EQ(diagram.History().ActionCount(), 0);
    diagram.SetDevice(list.Get_Device(0));
    // SMS and Voice cells get their own numbering. TLDDisplay is refused on this device, and the
    // time comparator takes CMP2 and CMP4 within the comparators' numbering.
    const std::pair<const char*, const char*> drops[] = {
        {"TLDCellSMS", "SMS1"},           {"TLDCellVoice", "Voice1"},      {"TLDCellSMS", "SMS2"},
        {"TLDDisplay", "refused"},        {"TLDAnalogComparator", "CMP1"}, {"TLDTimeComparator", "CMP2"},
        {"TLDDigitalComparator", "CMP3"}, {"TLDTimeComparator", "CMP4"},
    };
    for (const auto& [className, name] : drops)
        EXPECT_EQ(drop(className), name) << className;
}
