// Painting and moving at the ends of the 32-bit range, where positions and
// sizes read from a damaged file land: no overflow, and what is visible is
// still drawn.
#include "DrawSurface.h"
#include "FlexTestControls.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Shapes from Lowest to Highest span the whole 32-bit range, so their width, Highest minus Lowest,
// does not fit in an int.
constexpr int Lowest = std::numeric_limits<int>::min();
constexpr int Highest = std::numeric_limits<int>::max();

TEST(ExtremeGeometry, ShapesSpanningTheWholeRangeStillCoverTheImage)
{
    // Each entry covers the whole 40×30 image with one shape, through a different call: an
    // outlined and filled rectangle, a filled QRect, or a four-corner polygon.
    const std::function<void(DrawSurface&)> draws[] = {
        [](DrawSurface& s) { s.Rectangle(Lowest, Lowest, Highest, Highest); },
        [](DrawSurface& s) { s.FillRect(QRect(QPoint(Lowest, Lowest), QPoint(Highest, Highest))); },
        [](DrawSurface& s) {
            s.Polygon(QPolygon({QPoint(Lowest, Lowest), QPoint(Highest, Lowest), QPoint(Highest, Highest),
                                QPoint(Lowest, Highest)}));
        },
    };
    for (const auto& draw : draws) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QPainterSurface surface(painter);
            surface.brush = {clRed, BrushStyle::Solid};
            draw(surface);
            // The calls that follow all reach far outside the image, and the ellipse is given with
            // its corners swapped; the fill must still show afterwards.
            surface.TextOut(Highest, Highest, QStringLiteral("far away"));
            surface.Ellipse(Lowest, Highest, Highest, Lowest);
            surface.MoveTo(Lowest, Lowest);
            surface.LineTo(Highest, Highest);
        }
        // The centre pixel is red only if the shape's fill reached the image.
        EXPECT_EQ(image.pixelColor(20, 15), ToQColor(clRed));
    }
}

TEST(ExtremeGeometry, AControlMovedAcrossTheWholeRangeTakesItsWireEnd)
{
    TFlexDocument document;
    // The far box starts at the lowest int and is then moved to Highest - 100000, so its right
    // edge lands exactly on Highest.
    PinBox* far = AddBox(document, QRect(Lowest, 0, 100000, 40000), QStringLiteral("far"));
    PinBox* near = AddBox(document, QRect(400000, 0, 100000, 40000), QStringLiteral("near"));
    auto* wire = static_cast<TestConnector*>(document.Add(TFlexControl::Make<TestConnector>()));
    wire->SetEnd(0, far, far->LinkPointPos(1));
    wire->SetEnd(1, near, near->LinkPointPos(0));
    far->SetLeft(Highest - 100000);
    // End A of the wire must follow the far box's link point 1 all the way across the range.
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), far->LinkPointPos(1));
}

} // namespace
