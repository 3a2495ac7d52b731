/*
 * Checks the main window's element palette. It tests which buttons are enabled for the active page
 * and the bound device's features, how each button's pictures are drawn from the library symbols,
 * how a single TCoolButton's picture follows the mouse and its enabled state, and dropping a
 * palette button onto a diagram. SetUp parses the device document, Open builds the window and
 * waits for the library's prototypes, and DiagramOn then binds a new diagram to one of those
 * devices. Enabled reads back the enabled buttons' captions, and the free helpers compare pictures
 * pixel by pixel.
 */
#include "../common/Patience.h"
#include "DrawSurface.h"
#include "MainWindowSupport.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_MainRuntime.h"
#include "u_Palette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <pugixml.hpp>

#include <set>

namespace {

// Devices with no features, and with each feature the palette knows, plus
// one whose feature name differs in case only.
const char* const FeatureDevices = R"(<devices>
  <device id="1"><name>Bare</name></device>
  <device id="2"><name>With SMS</name><features><feature name="SMS"/></features></device>
  <device id="3"><name>With sms</name><features><feature name="sms"/></features></device>
  <device id="4"><name>With display</name><features><feature name="LCD Display"/></features></device>
  <device id="5"><name>With voice</name><features><feature name="Voice"/></features></device>
</devices>)";

// Class names of the buttons that depend on a device feature; the SMS, voice and display kinds
// match the three feature devices of FeatureDevices.
const std::set<QString> FeatureKinds{"TLDCellSMS", "TLDCellVoice", "TLDDisplay"};

// Returns every palette entry's class name except those in `excluded`, as a set, so AllBut({}) is
// all entries. The comparison with Enabled() relies on button captions equalling these class
// names.
std::set<QString> AllBut(std::set<QString> excluded)
{
    std::set<QString> names;
    for (const TPaletteEntry& entry : PaletteEntries())
        if (!excluded.count(QLatin1String(entry.className)))
            names.insert(QLatin1String(entry.className));
    return names;
}

class PaletteTest : public MainWindowTest
{
  protected:
    // The base fixture runs first; a document that fails to parse stops the test at once through
    // ASSERT.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(devices.load_string(FeatureDevices));
    }

    // Opens the window and waits until the library holds `prototypes`.
    void Open(int prototypes = TElementPalette::ButtonCount)
    {
        Make();
        QElapsedTimer clock;
        clock.start();
        // Runs events in 20 ms slices until the library holds enough prototypes or
        // patience::EventMs has passed. The check below wants the exact count, so more prototypes
        // than expected also fails.
        while (form->Runtime()->Library()->Count() < prototypes && clock.elapsed() < patience::EventMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(form->Runtime()->Library()->Count(), prototypes);
    }

    // A new diagram bound to a device of the fixture (0: none).
    TFlexDiagram* DiagramOn(int deviceId)
    {
        TFlexDiagram* diagram = NewDiagram();
        EXPECT_NE(diagram, nullptr);
        // The source is a lambda over the fixture's document, so each later device lookup reads
        // the same `devices`.
        diagram->SetDeviceSource([this] { return DevicesOfDocument(devices); });
        // Id 0 binds an empty IDevice; any other id binds the device of that id found in the
        // fixture document.
        diagram->SetDevice(deviceId ? DevicesOfDocument(devices).FindById(deviceId) : IDevice());
        // The palette's enabled state is refreshed here, so Enabled() sees the new diagram's
        // device.
        form->UpdateActions();
        return diagram;
    }

    std::set<QString> Enabled() const
    {
        std::set<QString> names;
        for (int i = 0; i < TElementPalette::ButtonCount; ++i)
            if (form->palette->Button(i)->isEnabled())
                names.insert(form->palette->Button(i)->getCaption());
        return names;
    }

    // Parsed FeatureDevices, read by every diagram made through DiagramOn.
    pugi::xml_document devices;
};

// Every picture of a button in one solid colour per look.
TImageList Solid(QColor colour, int count = 2)
{
    // Picture i is filled with the colour lightened to 100 + 10·i percent, so picture 0 has the
    // colour as given and picture 1 is lightened to 110%.
    TImageList list;
    for (int i = 0; i < count; ++i) {
        QPixmap pixmap(40, 40);
        pixmap.fill(colour.lighter(100 + 10 * i));
        list << pixmap;
    }
    return list;
}

// Samples the centre pixel of a 40×40 picture; a solid fill makes any pixel stand for the whole
// picture.
QColor Shown(const TCoolButton& button)
{
    return button.Picture().toImage().pixelColor(20, 20);
}

} // namespace

TEST_F(PaletteTest, ButtonsFollowTheActivePageAndTheDeviceFeatures)
{
    Open();
    // With no page open, no button is enabled and the whole strip is disabled.
    EXPECT_EQ(Enabled(), std::set<QString>{}) << "no page";
    EXPECT_FALSE(form->palette->tbrLibrary->isEnabled());

    struct Case
    {
        int device;
        std::set<QString> disabled;
    };
    // Device 0 has none and device 1 has no features, so all three feature kinds stay off. Device
    // 3's "sms" differs from "SMS" only in case and still enables nothing, so feature names are
    // matched with case.
    const Case cases[] = {
        {0, FeatureKinds},
        {1, FeatureKinds},
        {2, {"TLDCellVoice", "TLDDisplay"}},
        {3, FeatureKinds},
        {4, {"TLDCellSMS", "TLDCellVoice"}},
        {5, {"TLDCellSMS", "TLDDisplay"}},
    };
    for (const Case& c : cases) {
        // Each case makes a new diagram rather than rebinding the previous one.
        DiagramOn(c.device);
        EXPECT_EQ(Enabled(), AllBut(c.disabled)) << "device " << c.device;
    }

    // Generating the code makes a code page active, and on a code page no button is enabled.
    form->actGetForthCodeExecute();
    ASSERT_NE(form->ActiveCodePageRecord(), nullptr);
    form->UpdateActions();
    EXPECT_EQ(Enabled(), std::set<QString>{}) << "code page";
    // A disabled button shows its disabled picture.
    TCoolButton* contact = form->palette->ButtonOf("TLDMakeContact");
    // The make contact is palette entry 0, so its disabled picture is disabled[0].
    EXPECT_EQ(contact->Picture().toImage(), form->palette->disabled[0].toImage());
}

TEST_F(PaletteTest, AKindWithoutASymbolFileStaysDisabled)
{
    // Without the display symbol, one prototype fewer loads, so Open waits for ButtonCount − 1.
    ASSERT_TRUE(QFile::remove(Path("LDLib/Display.svg")));
    Open(TElementPalette::ButtonCount - 1);
    DiagramOn(4);
    // Device 4 has a display, yet the display button stays disabled together with the other
    // feature kinds.
    EXPECT_EQ(Enabled(), AllBut(FeatureKinds)) << "a device with a display but no display prototype";
}

TEST_F(PaletteTest, PicturesAreDrawnFromTheSymbols)
{
    Open();
    DiagramOn(0);
    // Looked at by eye: the strip as the window shows it.
    form->palette->tbrLibrary->grab().save(QCoreApplication::applicationDirPath() + "/palette.png");
    for (int i = 0; i < TElementPalette::ButtonCount; ++i) {
        const QImage normal = form->palette->normal[i].toImage();
        const QImage faded = form->palette->disabled[i].toImage();
        ASSERT_EQ(normal.size(), QSize(40, 40));
        int dark = 0;
        bool grey = true;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Pixels with a grey level below 100 count as the drawn symbol; more than 10 of
                // them are required.
                dark += qGray(normal.pixel(x, y)) < 100;
                const QRgb p = faded.pixel(x, y);
                // Every pixel of the disabled picture must be a pure grey (equal red, green and
                // blue) lighter than 100.
                grey = grey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qGray(p) > 100;
            }
        EXPECT_GT(dark, 10) << "the symbol is drawn on picture " << i;
        EXPECT_TRUE(grey) << "the disabled picture is grey and faded: " << i;
        EXPECT_NE(form->palette->active[i].toImage(), normal) << i;
        EXPECT_NE(form->palette->pressed[i].toImage(), form->palette->active[i].toImage()) << i;
    }
}

// The rectangle of the pixels that differ from the face colour.
QRect DrawnArea(const QImage& image)
{
    // The union of 1×1 rectangles of pixels that are not the face colour F0F0F0; a picture that is
    // all face colour gives a null QRect.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0xF0, 0xF0, 0xF0))
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

TEST_F(PaletteTest, PicturesShowTheWholeSymbolLargeAndWithoutItsName)
{
    Open();
    for (int i = 0; i < TElementPalette::ButtonCount; ++i) {
        const QString className = QLatin1String(PaletteEntries()[size_t(i)].className);
        SCOPED_TRACE(className.toStdString());
        const QImage picture = form->palette->normal[i].toImage();
        // DrawLooks(nullptr) draws the looks with no element; a picture equal to it would mean the
        // prototype was not drawn.
        ASSERT_NE(picture, TElementPalette::DrawLooks(nullptr)[0].toImage()) << "drawn from the prototype";
        // Another name, drawn the same: no name shows.
        std::unique_ptr<TFlexSchemeControl> named = form->Runtime()->Library()->CreateElement(className);
        auto* element = dynamic_cast<TLDElement*>(named.get());
        ASSERT_NE(element, nullptr);
        // A long, wide name on a second element of the same kind; equal pictures prove that the
        // name is not drawn.
        element->SetName("WWWWWWWW");
        EXPECT_EQ(TElementPalette::DrawLooks(element)[0].toImage(), picture);
        // The symbol fills the picture, and nothing of it is cut at its edges.
        const QRect drawn = DrawnArea(picture);
        // The symbol's larger side must be at least PictureSize − 10; for a 40-pixel picture that
        // is 30 pixels.
        EXPECT_GE(std::max(drawn.width(), drawn.height()), TElementPalette::PictureSize - 10)
            << drawn.width() << "x" << drawn.height();
        // The drawn area must keep a 2-pixel margin on every side; for 40 pixels that means it
        // lies within pixels 2 to 37.
        EXPECT_TRUE(
            QRect(2, 2, TElementPalette::PictureSize - 4, TElementPalette::PictureSize - 4).contains(drawn))
            << drawn.left() << "," << drawn.top() << " " << drawn.width() << "x" << drawn.height();
    }
}

// The pixels where two pictures differ.
QRect Difference(const QImage& a, const QImage& b, int* count = nullptr)
{
    // Walks the size of `a`; the differing pixels' count is written only when `count` is given.
    QRect differ;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                differ |= QRect(x, y, 1, 1);
                ++n;
            }
    if (count)
        *count = n;
    return differ;
}

TEST_F(PaletteTest, KindsThatDifferByALetterAreToldApartAtAGlance)
{
    Open();
    // The make contact has the same symbol without a letter: what differs
    // from it is the letter, which must be tall enough to read.
    const QImage plain = form->palette->normal[0].toImage();
    // These three kinds share the make contact's symbol plus a letter, so their difference from
    // picture 0 is the letter alone.
    const int lettered[] = {2, 3, 4}; // analog contact, positive and negative transition
    for (int index : lettered) {
        SCOPED_TRACE(PaletteEntries()[size_t(index)].className);
        const QRect letter = Difference(form->palette->normal[index].toImage(), plain);
        // At least 7 pixels tall.
        EXPECT_GE(letter.height(), 7) << letter.width() << "x" << letter.height();
    }
    for (int a : lettered)
        for (int b : lettered) {
            // Skipping a >= b visits each pair once: (2,3), (2,4) and (3,4).
            if (a >= b)
                continue;
            int differing = 0;
            Difference(form->palette->normal[a].toImage(), form->palette->normal[b].toImage(), &differing);
            // At least 15 differing pixels keep each pair apart.
            EXPECT_GE(differing, 15) << PaletteEntries()[size_t(a)].className << " / "
                                     << PaletteEntries()[size_t(b)].className;
        }
}

TEST_F(PaletteTest, EveryButtonFitsBesideTheScrollBar)
{
    Open();
    form->show();
    struct Case
    {
        int height;
        bool scrolls;
    };
    // At 420 pixels high the palette must scroll; at 900 it must not.
    for (const Case c : {Case{420, true}, Case{900, false}}) {
        SCOPED_TRACE(c.height);
        form->resize(900, c.height);
        // Lets the resize and the layout take effect before the scroll bar is checked.
        QCoreApplication::processEvents();
        QScrollArea* area = form->palette;
        ASSERT_EQ(area->verticalScrollBar()->isVisible(), c.scrolls);
        for (int i = 0; i < TElementPalette::ButtonCount; ++i) {
            const TCoolButton* button = form->palette->Button(i);
            const QRect shown(button->mapTo(area->viewport(), QPoint()), button->size());
            EXPECT_GE(shown.left(), 0) << i;
            // QRect::right() is inclusive, so the last pixel column must stay below the viewport's
            // width.
            EXPECT_LT(shown.right(), area->viewport()->width()) << i;
        }
    }
}

TEST_F(PaletteTest, PicturesAreDrawnOnceTheLibraryHasLoadedWithNoPageOpen)
{
    Open();
    // Look 2 of a drawing with no element: what a button would show if its pictures were never
    // drawn.
    const QImage emptyTile = TElementPalette::DrawLooks(nullptr)[2].toImage();
    for (int i = 0; i < TElementPalette::ButtonCount; ++i) {
        const TCoolButton* button = form->palette->Button(i);
        EXPECT_FALSE(button->isEnabled()) << i;
        EXPECT_NE(button->Picture().toImage(), emptyTile) << i;
        // With no page open, each button already shows its own disabled picture.
        EXPECT_EQ(button->Picture().toImage(), form->palette->disabled[i].toImage()) << i;
    }
}

TEST(CoolButtonTest, LooksFollowTheMouseAndTheEnabledState)
{
    const TImageList normal = Solid(Qt::white), active = Solid(Qt::yellow), disabled = Solid(Qt::gray),
                     pressed = Solid(Qt::blue);
    QWidget parent;
    auto* button = new TCoolButton(&parent);
    // Picks the second picture of every list, so every check compares against entry 1.
    button->ImageIndex = 1;
    button->setImages(&normal);
    button->setActiveImages(&active);
    button->setDisabledImages(&disabled);
    EXPECT_EQ(Shown(*button), normal[1].toImage().pixelColor(0, 0));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(Shown(*button), active[1].toImage().pixelColor(0, 0)) << "hover";
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // With no pressed list set, a press shows the disabled picture.
    EXPECT_EQ(Shown(*button), disabled[1].toImage().pixelColor(0, 0)) << "pressed without a pressed list";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    button->setDownImages(&pressed);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Shown(*button), pressed[1].toImage().pixelColor(0, 0)) << "pressed";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Releasing over the button goes back to the hover look, not the normal one.
    EXPECT_EQ(Shown(*button), active[1].toImage().pixelColor(0, 0)) << "released over the button";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(Shown(*button), normal[1].toImage().pixelColor(0, 0)) << "left";

    // Disabling the parent alone keeps the picture until setEnabled.
    parent.setEnabled(false);
    EXPECT_EQ(Shown(*button), normal[1].toImage().pixelColor(0, 0));
    button->setEnabled(true);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(Shown(*button), disabled[1].toImage().pixelColor(0, 0));
    QApplication::sendEvent(button, &enter);
    // Hovering over a disabled button keeps the disabled picture.
    EXPECT_EQ(Shown(*button), disabled[1].toImage().pixelColor(0, 0)) << "hover while disabled";
    parent.setEnabled(true);
    button->setEnabled(true);

    // An index outside the lists keeps the current picture on every event.
    button->ImageIndex = 99;
    const QColor before = Shown(*button);
    QApplication::sendEvent(button, &enter);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    button->setEnabled(false);
    EXPECT_EQ(Shown(*button), before);
}

TEST_F(PaletteTest, ADropFromThePaletteAddsOneElementAsOneUndoStep)
{
    Open();
    TFlexDiagram* diagram = DiagramOn(2);
    TCoolButton* sms = form->palette->ButtonOf("TLDCellSMS");
    ASSERT_TRUE(sms->isEnabled());
    // The drag object is returned owned; it is the data of both events below.
    std::unique_ptr<TLDElementDragObject> data = form->palette->btnElementStartDrag(sms);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(TLDElementDragObject::ClassNameOf(data.get()), "TLDCellSMS");

    const int controls = int(diagram->Controls().size());
    const int actions = diagram->History().ActionCount();
    // The drag enter must be accepted before the viewport takes the drop.
    QDragEnterEvent enter(QPoint(60, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(diagram->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(60, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(diagram->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(int(diagram->Controls().size()), controls + 1);
    // The whole drop adds exactly one undo step, which the undo below reverts.
    EXPECT_EQ(diagram->History().ActionCount(), actions + 1);
    EXPECT_EQ(diagram->Controls().back()->ClassName(), "TLDCellSMS");
    // The prototype carries the button's hint from the start of the drag.
    EXPECT_EQ(data->Prototype()->HintProp().Value(), "Cell SMS");
    EXPECT_TRUE(data->Prototype()->ShowHintProp().Value());

    form->actUndoExecute();
    EXPECT_EQ(int(diagram->Controls().size()), controls);
}

TEST_F(PaletteTest, NoDragWithoutAPrototype)
{
    Open();
    DiagramOn(0);
    TCoolButton stray;
    // A caption that names no prototype: no drag object is made for it, nor for a null button.
    stray.setCaption("TLDUnknown");
    EXPECT_EQ(form->palette->btnElementStartDrag(&stray), nullptr);
    EXPECT_EQ(form->palette->btnElementStartDrag(nullptr), nullptr);
}
