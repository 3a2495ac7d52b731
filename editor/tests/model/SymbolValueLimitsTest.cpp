// Symbol and XML values at the limits a damaged file can reach: each is read
// to a defined value or refused, never overflowed.
#include "LibraryTestSupport.h"

#include "NumberFormat.h"
#include "u_SVGPrimitives.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The smallest font size a file can give: its character height (the negated
// pixel height) is the largest int instead of an overflow.
TEST(DamagedSymbolValues, LowestFontSizeGivesTheHighestCharacterHeight)
{
    pugi::xml_document document;
    document.load_string("<text x=\"0\" y=\"0\" font-family=\"Arial\" font-size=\"-2147483648pt\">A</text>");
    TSVGText text;
    text.LoadSymbol(document.first_child());
    EXPECT_EQ(text.CharHeight(), std::numeric_limits<int>::max());
}

// Control sizes beyond the reach of a 32-bit canvas, and sizes of no width
// or height (an element nobody could see), stop the reading; sizes within
// it are kept.
TEST(DamagedSymbolValues, ControlSizesBeyondTheCanvasReachAreRefused)
{
    struct Case
    {
        const char* symbol;
        bool refused;
    };
    const Case cases[] = {
        {"<s realwidth=\"2147483647\"/>", true},
        {"<s realheight=\"-2147483648\"/>", true},
        {"<s width=\"2000000\"/>", true}, // 2000000 x 1000 without a realwidth
        {"<s realwidth=\"1073741824\" realheight=\"1\"/>", false},
        {"<s realwidth=\"1073741825\"/>", true},
        {"<s realwidth=\"1073741824\" realheight=\"-1073741824\"/>", true},
        {"<s realheight=\"-1\"/>", true},
        {"<s realwidth=\"0\"/>", true},
        {"<s realheight=\"0\"/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        if (c.refused)
            EXPECT_THROW(ElementFromSymbol(c.symbol), ConversionError);
        else
            EXPECT_NO_THROW(ElementFromSymbol(c.symbol));
    }
}

// A pin far outside the symbol's box gives a link point on the control's edge.
TEST(DamagedSymbolValues, PinsOutsideTheBoxAreHeldOnItsEdge)
{
    const auto element = ElementFromSymbol("<s width=\"100\" height=\"100\"><io>"
                                           "<pin x=\"2147483647\" y=\"50\">1</pin>"
                                           "<pin x=\"-2147483648\" y=\"-5\">2</pin></io></s>");
    EXPECT_EQ(element->GetDefaultLinkPoint(0), QPoint(100000, 50000));
    EXPECT_EQ(element->GetDefaultLinkPoint(1), QPoint(0, 0));
}

// Nesting deeper than any file of the program needs is refused while parsing.
TEST(DamagedSymbolValues, NestingBeyondTheDepthLimitIsRefused)
{
    const auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    pugi::xml_document document;
    EXPECT_NO_THROW(LoadXml(document, nested(MaxXmlDepth)));
    EXPECT_THROW(LoadXml(document, nested(MaxXmlDepth + 1)), XmlParseError);
    EXPECT_FALSE(document.first_child()) << "nothing of a refused text is kept";
}

} // namespace
