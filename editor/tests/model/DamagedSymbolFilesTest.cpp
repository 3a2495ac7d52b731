// The element library's symbol reading on damaged copies of the shipped
// symbol files. Every sample gives exactly one outcome and nothing leaves the
// loader's completion: a prototype of the file's kind that can be cloned,
// saved, read back and painted, with the pins of its kind; or no prototype
// and the file told once with why. Samples whose outcome is known without
// the reader (cut files, the symbol's size) must have that outcome.
#include "../common/DamagedInput.h"
#include "LibraryTestSupport.h"

#include "DrawSurface.h"
#include "NumberFormat.h"
#include "u_FlexDocument.h"
#include "u_KolvaneError.h"
#include "u_ThreadMessage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString Shipped = QStringLiteral(KS_SOURCE_DIR "/editor/LDLib");

QByteArray Shipped_(const QString& name)
{
    QFile file(Shipped + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct DamagedSymbols : ::testing::Test
{
    StubKinds kinds;

    // Reads the sample as the reply for the file and checks the contract;
    // returns the problem told, if any.
    std::optional<TSymbolProblem> Check(const QString& fileName, const damage::Sample& sample)
    {
        damage::Trace(sample);
        SCOPED_TRACE(sample.what);
        const damage::Watchdog watchdog(60s, sample.what);
        TLDControlsLibrary library;
        TLDLibraryLoader loader(nullptr, nullptr);
        loader.LoadFrom(&library, Shipped + u'/', 0); // no client: only binds the library
        TFileMessage reply(TFileMessage::Read);
        reply.SetFileName(fileName.toStdString());
        reply.SetContent(sample.bytes.toStdString());
        EXPECT_NO_THROW(loader.OnSymbolRead(&reply));
        if (!loader.Problems().empty()) {
            EXPECT_EQ(loader.Problems().size(), 1u);
            EXPECT_EQ(library.Count(), 0) << "told, yet registered";
            const TSymbolProblem& problem = loader.Problems().front();
            EXPECT_EQ(problem.fileName, fileName);
            if (problem.kind == TSymbolProblem::BadSymbol || problem.kind == TSymbolProblem::UnknownKind)
                EXPECT_FALSE(problem.detail.isEmpty()) << "a reason without words";
            return problem;
        }
        EXPECT_EQ(library.Count(), 1) << "neither registered nor told";
        for (const QString& className : library.ClassNames()) {
            std::unique_ptr<TFlexSchemeControl> clone = library.CreateElement(className);
            auto* element = dynamic_cast<TLDElement*>(clone.get());
            if (!element) {
                ADD_FAILURE() << "the prototype gives no element";
                break;
            }
            EXPECT_EQ(SymbolPinsFault(*element), "");
            // What is saved reads back to the same symbol.
            pugi::xml_document saved;
            element->SaveSymbol(saved.append_child("svg"));
            std::unique_ptr<TLDElement> again = CreateElementByClassName(className);
            again->LoadSymbol(saved.document_element());
            EXPECT_EQ(SavedSymbolBody(*again), SavedSymbolBody(*element));
            EXPECT_EQ(again->SymbolWidth(), element->SymbolWidth());
            EXPECT_EQ(again->Width(), element->Width());
            TFlexDocument canvas;
            TFlexControl* placed = canvas.Add(std::move(clone));
            placed->SetLeft(5000);
            placed->SetTop(5000);
            QImage image(200, 200, QImage::Format_RGB32);
            QPainter painter(&image);
            QPainterSurface surface(painter);
            canvas.Paint(surface);
        }
        return std::nullopt;
    }
};

// A file cut anywhere short of its end is never a symbol: empty when nothing
// is left, else it ends before the symbol does (or stops being XML there).
TEST_F(DamagedSymbols, EveryCutFileIsToldAndRegistersNothing)
{
    for (const QString& name : QDir(Shipped).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        const QByteArray original = Shipped_(name);
        for (const damage::Sample& sample : damage::ByteDamage(original, 1, 24, 0)) {
            const std::optional<TSymbolProblem> told =
                Check(name, {name.toStdString() + ": " + sample.what, sample.bytes});
            ASSERT_TRUE(told) << sample.what;
            if (sample.bytes.trimmed().isEmpty())
                EXPECT_EQ(told->kind, TSymbolProblem::Empty) << sample.what;
            else
                EXPECT_TRUE(told->kind == TSymbolProblem::CutShort || told->kind == TSymbolProblem::NotXml)
                    << sample.what << ": " << told->kind;
        }
    }
}

TEST_F(DamagedSymbols, CutByteDamagedAndRearrangedSymbolsAreReadOrRefused)
{
    const QStringList files = QDir(Shipped).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    std::uint64_t seed = 300;
    for (const QString& name : files) {
        const QByteArray original = Shipped_(name);
        for (const damage::Sample& sample : damage::ByteDamage(original, seed++, 12, 16))
            Check(name, {name.toStdString() + ": " + sample.what, sample.bytes});
        for (const damage::Sample& sample : damage::XmlDamage(original, seed++, 60))
            Check(name, {name.toStdString() + ": " + sample.what, sample.bytes});
    }
}

// Each drawing, pin and size number of one symbol with every hostile value.
TEST_F(DamagedSymbols, HostileNumbersInSizesPinsAndDrawingAreReadOrRefused)
{
    const QByteArray original = Shipped_(QStringLiteral("AnalogComparator.svg"));
    pugi::xml_document probe;
    ASSERT_TRUE(probe.load_buffer(original.constData(), size_t(original.size())));
    std::vector<std::pair<std::string, std::string>> places; // element path, attribute
    for (pugi::xpath_node found : probe.select_nodes("//@*"))
        places.emplace_back(damage::detail::Path(found.parent()), found.attribute().name());
    ASSERT_FALSE(places.empty());
    for (const auto& [path, attribute] : places)
        for (const std::string& value : damage::HostileValues()) {
            pugi::xml_document document;
            document.load_buffer(original.constData(), size_t(original.size()));
            std::vector<pugi::xml_node> elements;
            damage::detail::CollectElements(document, elements);
            for (pugi::xml_node node : elements)
                if (damage::detail::Path(node) == path)
                    node.attribute(attribute.c_str()).set_value(value.c_str());
            const std::optional<TSymbolProblem> told =
                Check(QStringLiteral("AnalogComparator.svg"),
                      {path + "@" + attribute + " = '" + value + "'", damage::detail::Bytes(document)});
            if (path != "/svg[0]" || (attribute != "width" && attribute != "height"))
                continue;
            // The symbol's size: a whole number is taken (one below 1 as the
            // default 100) while the element stays within the canvas; any
            // other text refuses the file.
            SCOPED_TRACE(attribute + " = '" + value + "'");
            const std::optional<int32_t> number = ParseInt32(value);
            if (!number || (*number > 0 && int64_t(*number) * 1000 > TLDElement::MaxControlSize)) {
                ASSERT_TRUE(told);
                EXPECT_EQ(told->kind, TSymbolProblem::BadSymbol);
                continue;
            }
            ASSERT_FALSE(told) << told->detail.toStdString();
        }
}

TEST_F(DamagedSymbols, DeeplyNestedDrawingIsReadOrRefused)
{
    const QByteArray original = Shipped_(QStringLiteral("MakeContact.svg"));
    for (const char* marker : {"<cid>", "<forth>", "<g stroke=\"black\">", "<options>"})
        Check(QStringLiteral("MakeContact.svg"), {std::string("nested 200000 deep after ") + marker,
                                                  damage::DeeplyNested(original, marker, 200000)});
}

} // namespace
