/*
 * Tests the document's id allocation above the highest id in use and its explicit z-order,
 * including take and insert. They also check the document-to-client transform with its inverse,
 * painting of visible controls in z-order, and hit testing. BoxControl paints its client rectangle
 * as one Rectangle call, so the recorded points show the transform directly.
 */
#include "u_FlexDocument.h"

#include <gtest/gtest.h>

namespace {

class BoxControl : public TFlexControl
{
  public:
    void Paint(DrawSurface& canvas, const QRect& rect) override
    {
        canvas.Rectangle(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }
};

// With id 0, Add allocates the id; any other id is kept as it is.
std::unique_ptr<TFlexControl> Box(uint32_t id = 0)
{
    auto control = TFlexControl::Make<BoxControl>();
    control->SetID(id);
    return control;
}

TEST(FlexDocument, FreshIdsGoAboveEveryIdInUseAndReadIdsAreKept)
{
    TFlexDocument document;
    TFlexControl* first = document.Add(Box());
    TFlexControl* second = document.Add(Box());
    EXPECT_EQ(first->ID(), 1u);
    EXPECT_EQ(second->ID(), 2u);

    TFlexControl* read = document.Add(Box(40));
    EXPECT_EQ(read->ID(), 40u);
    EXPECT_EQ(document.Add(Box())->ID(), 41u);

    // An id read after the control joined the document counts as well.
    second->SetID(100);
    EXPECT_EQ(document.Add(Box())->ID(), 101u);
    EXPECT_EQ(document.FindControlById(40), read);
    EXPECT_EQ(document.FindControlById(2), nullptr);
}

TEST(FlexDocument, IdsStayBelowTwoToTheThirtyFirst)
{
    TFlexDocument document;
    document.Add(Box(1));
    document.Add(Box(TFlexDocument::MaxId));
    document.Add(Box(0xFFFFFFF0u));
    // With MaxId in use, the smallest free id, 2, is given. AllocateId alone does not reserve it:
    // after the Add, the next answer is 3.
    EXPECT_EQ(document.AllocateId(), 2u);
    EXPECT_EQ(document.Add(Box())->ID(), 2u);
    EXPECT_EQ(document.AllocateId(), 3u);
}

TEST(FlexDocument, KeepsOneExplicitZOrder)
{
    TFlexDocument document;
    TFlexControl* a = document.Add(Box());
    TFlexControl* b = document.Add(Box());
    TFlexControl* c = document.Add(Box());
    // Index 0 is the back: SendToBack moves to the start, BringToFront to the end.
    document.SendToBack(c);
    EXPECT_EQ(document.Controls(), (std::vector<TFlexControl*>{c, a, b}));
    document.BringToFront(a);
    EXPECT_EQ(document.Controls(), (std::vector<TFlexControl*>{c, b, a}));

    // Take hands over ownership and clears the owner; Insert at 1 puts the control back at its
    // place with its id unchanged.
    std::unique_ptr<TFlexControl> taken = document.Take(b);
    EXPECT_EQ(taken->Owner(), nullptr);
    EXPECT_EQ(document.IndexOf(b), -1);
    document.Insert(1, std::move(taken));
    EXPECT_EQ(document.Controls(), (std::vector<TFlexControl*>{c, b, a}));
    EXPECT_EQ(b->ID(), 2u);
}

struct TransformCase
{
    int zoom;
    QPoint origin;
    QPoint doc;
    QPoint client;
};

TEST(FlexDocument, TransformsDocumentUnitsToClientPixelsTruncating)
{
    // Client = doc * zoom / 100000, truncated toward zero, plus origin. For example, -1500 at 100
    // gives -1 and -999 gives 0. At 200 with origin (10,-20), 5000 gives (20,-10).
    const TransformCase cases[] = {
        {100, {0, 0}, {1000, 2999}, {1, 2}},
        {100, {0, 0}, {-1500, -999}, {-1, 0}},
        {50, {0, 0}, {3000, 105000}, {1, 52}},
        {150, {0, 0}, {1000, 5000}, {1, 7}},
        {33, {0, 0}, {100000, 55000}, {33, 18}},
        {200, {10, -20}, {5000, 5000}, {20, -10}},
        {1000, {0, 0}, {705000, 1000000}, {7050, 10000}},
    };
    TFlexDocument document;
    for (const TransformCase& c : cases) {
        document.SetScale(c.zoom);
        document.SetOrigin(c.origin);
        EXPECT_EQ(document.DocToClient(c.doc), c.client) << c.zoom << " " << c.doc.x();
    }
}

TEST(FlexDocument, ClientToDocInvertsTheScale)
{
    TFlexDocument document;
    document.SetScale(33);
    // The inverse is (client - origin) * 100000 / zoom. At 33, 1 gives 3030 after truncation and
    // 33 gives 100000; at 200 with origin 10, 20 gives 5000.
    EXPECT_EQ(document.ClientToDoc(QPoint(1, 33)), QPoint(3030, 100000));
    document.SetScale(200);
    document.SetOrigin(QPoint(10, 0));
    EXPECT_EQ(document.ClientToDoc(QPoint(20, 7)), QPoint(5000, 3500));
    EXPECT_EQ(document.ScaleValue(7000), 14);
    EXPECT_EQ(document.UnScaleValue(7), 3500);
    // A zoom of 0 is reported back as 1.
    document.SetScale(0);
    EXPECT_EQ(document.Scale(), 1);
}

TEST(FlexDocument, PaintsVisibleControlsInZOrderIntoTheirClientRectangles)
{
    TFlexDocument document;
    document.SetScale(50);
    TFlexControl* back = document.Add(Box());
    back->SetLeft(10000);
    back->SetWidth(100000);
    back->SetHeight(50000);
    TFlexControl* hidden = document.Add(Box());
    hidden->VisibleProp().SetValue(false);
    TFlexControl* front = document.Add(Box());
    front->SetTop(3000);
    front->SetWidth(1000);
    front->SetHeight(1000);

    RecordingSurface surface;
    document.Paint(surface);
    // The hidden control is skipped, so two calls remain, back first.
    ASSERT_EQ(surface.calls.size(), 2u);
    // At 50: left 10000 gives 5, right 110000 gives 55, bottom 50000 gives 25.
    EXPECT_EQ(surface.calls[0].points, QPolygon({QPoint(5, 0), QPoint(55, 25)}));
    // Top 3000 gives 1.5, so 1; bottom 4000 gives 2; right 1000 gives 0.5, so 0.
    EXPECT_EQ(surface.calls[1].points, QPolygon({QPoint(0, 1), QPoint(0, 2)}));
}

TEST(FlexDocument, HitTestUsesTheInverseTransform)
{
    TFlexDocument document;
    document.SetScale(200);
    TFlexControl* control = document.Add(Box());
    control->SetLeft(10000);
    control->SetWidth(5000);
    control->SetHeight(5000);
    // At 200 the control covers client x from 20 up to but not including 30, and y from 0 to 9.
    EXPECT_TRUE(control->IsPointInside(20, 0));
    EXPECT_TRUE(control->IsPointInside(29, 9));
    EXPECT_FALSE(control->IsPointInside(30, 0));
    EXPECT_FALSE(control->IsPointInside(19, 0));
    auto loose = TFlexControl::Make<BoxControl>();
    loose->SetWidth(5000);
    // A control on no document is hit nowhere.
    EXPECT_FALSE(loose->IsPointInside(0, 0));
}

} // namespace
