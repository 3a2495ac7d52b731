// The element library's symbol reading on damaged copies of the shipped
// symbol files: a sample either raises a reading error out of the loader's
// completion (which the endpoint reports) or gives a prototype that can be
// cloned, saved and painted; nothing crashes, hangs or trips a sanitizer.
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

    void Check(const QString& fileName, const damage::Sample& sample)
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
        try {
            loader.OnSymbolRead(&reply);
        } catch (const XmlParseError&) {
            return;
        } catch (const ConversionError&) {
            return;
        } catch (const KolvaneError&) {
            return;
        }
        for (const QString& className : library.ClassNames()) {
            std::unique_ptr<TFlexSchemeControl> clone = library.CreateElement(className);
            ASSERT_TRUE(clone);
            auto* element = dynamic_cast<TLDElement*>(clone.get());
            ASSERT_TRUE(element);
            pugi::xml_document saved;
            element->SaveSymbol(saved.append_child("svg"));
            TFlexDocument canvas;
            TFlexControl* placed = canvas.Add(std::move(clone));
            placed->SetLeft(5000);
            placed->SetTop(5000);
            QImage image(200, 200, QImage::Format_RGB32);
            QPainter painter(&image);
            QPainterSurface surface(painter);
            canvas.Paint(surface);
        }
    }
};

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
            Check(QStringLiteral("AnalogComparator.svg"),
                  {path + "@" + attribute + " = '" + value + "'", damage::detail::Bytes(document)});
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
