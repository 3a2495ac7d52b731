/*
 * Tests TFlexSchemeControl through ProbeScheme, a minimal subclass that records the property names
 * present when CreateProperties runs and counts PropChanged calls. Controls are added to a Page of
 * fixed size W by H with a horizontal grid offset of 5000. The tests check that setting Left, Top
 * or Width keeps the position inside the page, and that repeating a current value notifies
 * nothing. They also check which properties exist during construction, what Clone copies, and how
 * link markers are drawn at each zoom.
 */
#include "u_FlexDocument.h"
#include "u_FlexSchemeControl.h"

#include <gtest/gtest.h>

namespace {

class ProbeScheme : public TFlexSchemeControl
{
  public:
    ProbeScheme() = default;
    ProbeScheme(const ProbeScheme& source) : TFlexSchemeControl(source) {}

    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy<ProbeScheme>(*this); }

    QStringList seenAtCreation; // property names present when CreateProperties ran
    int notifications = 0;

  protected:
    // Calls the base first so its properties exist, then snapshots their names; the creation test
    // compares this list, order included.
    void CreateProperties() override
    {
        TFlexSchemeControl::CreateProperties();
        seenAtCreation = Props().Names();
    }
    // Counts each call before passing it on to the base handler.
    void PropChanged(TFlexProp& prop) override
    {
        ++notifications;
        TFlexSchemeControl::PropChanged(prop);
    }
};

constexpr int32_t W = 710000;
constexpr int32_t H = 1000000;

// With grid offset 5000, the cases below expect Left to stay between 5000 and W - width - 5000,
// and Top between 0 and H - height.
struct Page : TFlexDocument
{
    Page()
    {
        SetDocWidth(W);
        SetDocHeight(H);
        SetGridHOffset(5000);
    }
};

// The page owns the control after Add; the returned raw pointer is used for the rest of the test.
ProbeScheme* Place(TFlexDocument& page, int32_t width, int32_t height)
{
    auto control = TFlexControl::Make<ProbeScheme>();
    control->SetWidth(width);
    control->SetHeight(height);
    return static_cast<ProbeScheme*>(page.Add(std::move(control)));
}

struct PlacementCase
{
    int32_t width;
    int32_t height;
    const char* prop;
    int32_t value;
    int32_t left; // expected
    int32_t top;
};

TEST(SchemeControl, PlacementKeepsLeftAndTopInsideThePage)
{
    // Worked numbers: with width 10000, Left W - 10000 = 700000 becomes 695000, the largest Left
    // that leaves 5000 on the right; Top H becomes H - 10000; Width 900000 no longer fits, so Left
    // falls back to 5000. A control wider or taller than the page lands on the lower limit.
    const PlacementCase cases[] = {
        {10000, 10000, "Left", 0, 5000, 0},
        {10000, 10000, "Left", W - 10000, W - 15000, 0},
        {10000, 10000, "Left", 200000, 200000, 0},
        {10000, 10000, "Top", -1, 5000, 0},
        {10000, 10000, "Top", H, 5000, H - 10000},
        {10000, 10000, "Width", 900000, 5000, 0},
        // Larger than the page: one clamp to the lower limit, no recursion.
        {W, 10000, "Left", 300000, 5000, 0},
        {W, 10000, "Left", -300000, 5000, 0},
        {10000, 2 * H, "Top", 5, 5000, 0},
    };
    for (const PlacementCase& c : cases) {
        Page page;
        ProbeScheme* control = Place(page, c.width, c.height);
        // Each case starts from Left 5000, so a case that changes only Top also shows that Left
        // stays.
        control->SetLeft(5000);
        // Sets the value as text through the named property, so the clamp is exercised on the
        // property path and not only through SetLeft.
        control->Props().Find(c.prop)->SetText(QString::number(c.value));
        EXPECT_EQ(control->Left(), c.left) << c.prop << " " << c.value;
        EXPECT_EQ(control->Top(), c.top) << c.prop << " " << c.value;
    }
}

// Without a document there are no bounds, so negative positions are kept.
TEST(SchemeControl, ControlOffACanvasKeepsAnyPosition)
{
    auto control = TFlexControl::Make<ProbeScheme>();
    control->SetLeft(-7);
    control->SetTop(-9);
    EXPECT_EQ(control->Left(), -7);
    EXPECT_EQ(control->Top(), -9);
}

TEST(SchemeControl, SettingTheCurrentValueNotifiesNothing)
{
    Page page;
    ProbeScheme* control = Place(page, 10000, 10000);
    control->SetLeft(5000);
    // The count starts after placement, so only the repeated sets below are measured.
    const int before = control->notifications;
    control->SetLeft(5000);
    // Pen width and brush colour are set to the values they already hold from creation.
    control->Pen().SetWidth(TFlexSchemeControl::DefaultPenWidth);
    control->Brush().SetColor(clBlack);
    EXPECT_EQ(control->notifications, before);
    control->SetLeft(0); // clamped back to 5000: two changes
    EXPECT_EQ(control->notifications, before + 2);
}

TEST(SchemeControl, DerivedPropertiesExistInsideConstructionAfterBrushAndPen)
{
    auto control = TFlexControl::Make<ProbeScheme>();
    // Base properties come first and Brush and Pen last, and all of them already exist when the
    // derived CreateProperties runs.
    EXPECT_EQ(control->seenAtCreation,
              QStringList({"Name", "Left", "Top", "Width", "Height", "Hint", "ShowHint", "Tag",
                           "Transparency", "Visible", "Selectable", "Brush", "Pen"}));
    EXPECT_EQ(control->Brush().Value(), (TBrushValue{clBlack, BrushStyle::Solid}));
    EXPECT_EQ(control->Pen().Value().width, 2000);
    EXPECT_EQ(control->Pen().Value().color, clBlack);
}

TEST(SchemeControl, CopyTakesTheListedPropertiesButNotTheId)
{
    Page page;
    ProbeScheme* source = Place(page, 30000, 40000);
    source->SetLeft(105000);
    source->SetTop(200000);
    source->NameProp().SetValue("C1");
    source->HintProp().SetValue("hint");
    source->TagProp().SetValue(4);
    source->TransparencyProp().SetValue(20);
    source->SelectableProp().SetValue(false);
    source->Brush().SetValue({clNavy, BrushStyle::Clear});
    source->Pen().SetValue({clRed, 3000, Qt::DotLine});

    std::unique_ptr<TFlexSchemeControl> copy = source->Clone();
    EXPECT_EQ(copy->ID(), 0u);
    EXPECT_EQ(copy->Owner(), nullptr);
    // ShowHint was never changed on the source, so its default true must carry over.
    EXPECT_TRUE(copy->ShowHintProp().Value());
    for (const char* name : {"Brush", "Pen", "Name", "Left", "Top", "Width", "Height", "Hint", "Tag",
                             "Transparency", "Visible", "Selectable"})
        EXPECT_EQ(copy->Props().Find(name)->GetText(), source->Props().Find(name)->GetText()) << name;
}

struct MarkerCase
{
    // kind is a marker constant, or 0, which draws nothing; points are the expected device
    // coordinates of the one drawing call.
    int kind;
    int zoom;
    const char* op; // "" for no call
    QPolygon points;
};

TEST(SchemeControl, LinkMarkersFollowTheKindAndTheZoom)
{
    // Control at (5000, 10000); link point (100000, 50000) -> document (105000, 60000).
    const MarkerCase cases[] = {
        {TFlexSchemeControl::MarkerCircle, 100, "Ellipse", QPolygon({QPoint(101, 56), QPoint(109, 64)})},
        {TFlexSchemeControl::MarkerSquare, 100, "Rectangle", QPolygon({QPoint(101, 56), QPoint(109, 64)})},
        {TFlexSchemeControl::MarkerDiamond, 100, "Polygon",
         QPolygon({QPoint(101, 60), QPoint(105, 56), QPoint(109, 60), QPoint(105, 64)})},
        {TFlexSchemeControl::MarkerCircle, 50, "Ellipse", QPolygon({QPoint(50, 28), QPoint(54, 32)})},
        {TFlexSchemeControl::MarkerCircle, 150, "Ellipse", QPolygon({QPoint(151, 84), QPoint(163, 96)})},
        {TFlexSchemeControl::MarkerSquare, 33, "Rectangle", QPolygon({QPoint(33, 18), QPoint(35, 20)})},
        {TFlexSchemeControl::MarkerNone, 100, "", {}},
        {0, 100, "", {}},
    };
    for (const MarkerCase& c : cases) {
        Page page;
        page.SetScale(c.zoom);
        ProbeScheme* control = Place(page, 100000, 100000);
        control->SetLeft(5000);
        control->SetTop(10000);
        RecordingSurface surface;
        // The surface brush starts Clear, so the check below shows that the control restores it,
        // while the recorded call itself used Solid.
        surface.brush.style = BrushStyle::Clear;
        control->DrawLinkMarker(surface, QPoint(100000, 50000), c.kind);
        EXPECT_EQ(surface.brush.style, BrushStyle::Clear) << c.kind;
        if (!*c.op) {
            EXPECT_TRUE(surface.calls.empty()) << c.kind;
            continue;
        }
        ASSERT_EQ(surface.calls.size(), 1u) << c.kind;
        EXPECT_EQ(surface.calls[0].op, c.op);
        EXPECT_EQ(surface.calls[0].points, c.points) << c.kind << " at " << c.zoom;
        EXPECT_EQ(surface.calls[0].brush.style, BrushStyle::Solid);
        // The pen width 2000 scales the same way: 2 at zoom 100 and 0 at zoom 33.
        EXPECT_EQ(surface.calls[0].pen.width, int(2000LL * c.zoom / 100000));
    }
}

TEST(SchemeControl, NoMarkerOffACanvas)
{
    // A control that is not on a document draws no marker.
    auto control = TFlexControl::Make<ProbeScheme>();
    RecordingSurface surface;
    control->DrawLinkMarker(surface, QPoint(0, 0), TFlexSchemeControl::MarkerCircle);
    EXPECT_TRUE(surface.calls.empty());
}

} // namespace
