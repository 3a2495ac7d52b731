/*
 * Tests how a flex control's properties behave. A notification comes only on a real change, and a
 * notification may set its own property again. The tests also cover the order in which properties
 * are created, and the state text that re-creates a control or refuses malformed records. Further
 * tests check text round trips for brush, pen and double values, pen width at a zoom, and the
 * history hook. ProbeControl records the name of each notified property, and ProbeDocument
 * re-creates it by class name.
 */
#include "NumberFormat.h"
#include "u_FlexControl.h"
#include "u_FlexDocument.h"

#include <gtest/gtest.h>

namespace {

// Counts notifications and keeps Tag at 10 or below by setting it again from
// inside its own notification.
class ProbeControl : public TFlexControl
{
  public:
    QString ClassName() const override { return QStringLiteral("ProbeControl"); }

    TIntProp* level = nullptr;
    QStringList changed;

  protected:
    void CreateProperties() override
    {
        TFlexControl::CreateProperties();
        level = &Props().Create<TIntProp>(QStringLiteral("Level"), 3);
    }
    void PropChanged(TFlexProp& prop) override
    {
        changed << prop.Name();
        // Setting Tag above 10 sets it again to 10 from inside the notification; the nested
        // notification stops there, because 10 is not above 10.
        if (&prop == &TagProp() && TagProp().Value() > 10)
            TagProp().SetValue(10);
    }
};

class ProbeDocument : public TFlexDocument
{
  public:
    std::unique_ptr<TFlexControl> CreateControl(const QString& className) override
    {
        // Only this class name is known here; any other name gives null.
        if (className == u"ProbeControl")
            return TFlexControl::Make<ProbeControl>();
        return nullptr;
    }
};

TEST(FlexControl, NotifiesOnlyOnARealChange)
{
    auto control = TFlexControl::Make<ProbeControl>();
    // Each of these writes the value already held (0, empty, true), so nothing is notified.
    control->SetLeft(0);
    control->NameProp().SetValue("");
    control->VisibleProp().SetValue(true);
    EXPECT_TRUE(control->changed.isEmpty());

    control->SetLeft(500);
    // The repeated 500 is silent, and SetText on Name notifies just as SetValue does.
    control->SetLeft(500);
    control->NameProp().SetText("A");
    EXPECT_EQ(control->changed, QStringList({"Left", "Name"}));
}

TEST(FlexControl, PropertyMaySetItselfAgainFromItsNotification)
{
    auto control = TFlexControl::Make<ProbeControl>();
    control->TagProp().SetValue(25);
    EXPECT_EQ(control->TagProp().Value(), 10);
    // Two notifications: the outer write of 25 and the nested correction to 10.
    EXPECT_EQ(control->changed, QStringList({"Tag", "Tag"}));
}

TEST(FlexControl, DerivedPropertiesComeAfterThePacksInCreationOrder)
{
    auto control = TFlexControl::Make<ProbeControl>();
    // The base properties come first in creation order; Level is created after
    // TFlexControl::CreateProperties, so it comes last.
    EXPECT_EQ(control->Props().Names(),
              QStringList({"Name", "Left", "Top", "Width", "Height", "Hint", "ShowHint", "Tag",
                           "Transparency", "Visible", "Selectable", "Level"}));
    EXPECT_EQ(control->level->Value(), 3);
}

TEST(FlexControl, StateTextRecreatesTheControlExactly)
{
    ProbeDocument document;
    auto* control = static_cast<ProbeControl*>(document.Add(TFlexControl::Make<ProbeControl>()));
    // In the text the newline and backslash are escaped, while the colon stays as it is, before
    // the ': ClassName' part.
    control->NameProp().SetValue("Two\nlines \\ and: colon");
    control->SetLeft(-1500);
    control->SetWidth(100000);
    control->HintProp().SetValue("a = b");
    control->VisibleProp().SetValue(false);
    control->level->SetValue(-9);
    const TFlexControlState saved = control->SaveState();
    const QString text = StateToText(saved);
    EXPECT_TRUE(text.startsWith("object Two\\nlines \\\\ and: colon: ProbeControl\n"));

    document.Clear();
    // ProbeDocument::CreateControl re-creates the control, which must give back every saved value
    // and the id.
    TFlexControl* again = document.RecreateControl(StateFromText(text));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SaveState(), saved);
    EXPECT_EQ(again->ID(), saved.id);
}

TEST(FlexControl, StateFromTextRefusesMalformedRecords)
{
    // Refused: a header without 'object', a record with no 'end', an unindented property line, and
    // a non-number for an int property.
    EXPECT_THROW(StateFromText("ProbeControl\nend\n"), ConversionError);
    EXPECT_THROW(StateFromText("object A: ProbeControl\n  Left = 1\n"), ConversionError);
    EXPECT_THROW(StateFromText("object A: ProbeControl\nLeft=1\nend\n"), ConversionError);
    auto control = TFlexControl::Make<ProbeControl>();
    EXPECT_THROW(control->LoadState({"ProbeControl", 1, {{"Left", "x"}}}), ConversionError);
}

TEST(FlexControl, BrushAndPenTextsRoundTripAndRejectGarbage)
{
    auto control = TFlexControl::Make<ProbeControl>();
    TBrushProp& brush = control->Props().Create<TBrushProp>(QStringLiteral("Brush"));
    TPenProp& pen = control->Props().Create<TPenProp>(QStringLiteral("Pen"));
    brush.SetValue({clNavy, BrushStyle::Clear});
    pen.SetValue({clRed, 2000, Qt::DashLine});
    auto other = TFlexControl::Make<ProbeControl>();
    TBrushProp& brush2 = other->Props().Create<TBrushProp>(QStringLiteral("Brush"));
    TPenProp& pen2 = other->Props().Create<TPenProp>(QStringLiteral("Pen"));
    // Each text is read into a fresh property on another control, and the values must then match.
    brush2.SetText(brush.GetText());
    pen2.SetText(pen.GetText());
    EXPECT_EQ(brush2.Value(), brush.Value());
    EXPECT_EQ(pen2.Value(), pen.Value());
    EXPECT_THROW(brush2.SetText("1"), ConversionError);
    EXPECT_THROW(pen2.SetText("1 2 99"), ConversionError);
}

// A double property reads back what it wrote and nothing that is no finite
// decimal number with ".": a grouped, a comma or a non-finite text is refused
// and the value stays.
TEST(FlexControl, DoublePropertyReadsOnlyFiniteDecimalNumbers)
{
    auto control = TFlexControl::Make<ProbeControl>();
    TDoubleProp& delay = control->Props().Create<TDoubleProp>(QStringLiteral("Delay"), 2.5);
    TDoubleProp& copy = control->Props().Create<TDoubleProp>(QStringLiteral("Copy"));
    // A subnormal and a large exponent only compare equal if the text carries full precision.
    for (double value : {0.1, 1e-310, 1e300, -1234.5}) {
        delay.SetValue(value);
        copy.SetText(delay.GetText());
        EXPECT_EQ(copy.Value(), value) << delay.GetText().toStdString();
    }
    delay.SetValue(2.5);
    // Each text throws, whether grouped, comma, non-finite, padded, hex, overflowing or empty, and
    // the value stays 2.5.
    for (const char* text : {"1,000", "1,5", "nan", "inf", "-inf", " 7 ", "0x10", "1e999", ""}) {
        EXPECT_THROW(delay.SetText(QString::fromLatin1(text)), ConversionError) << text;
        EXPECT_EQ(delay.Value(), 2.5) << text;
    }
}

TEST(FlexControl, PenWidthIsScaledToPixelsAtTheZoom)
{
    auto control = TFlexControl::Make<ProbeControl>();
    TPenProp& pen = control->Props().Create<TPenProp>(QStringLiteral("Pen"));
    pen.SetWidth(2000);
    RecordingSurface surface;
    // The pixel width here is 2000 * zoom / 100000, truncated: at 33 that is 0.66, so 0, and at
    // 1000 it is 20.
    const std::pair<int, int> cases[] = {{100, 2}, {50, 1}, {150, 3}, {33, 0}, {1000, 20}};
    for (const auto& [zoom, pixels] : cases) {
        pen.Setup(surface, zoom);
        EXPECT_EQ(surface.pen.width, pixels) << zoom;
    }
}

class RecordingHistory : public IFlexHistory
{
  public:
    QStringList records;
    void PropChanging(TFlexControl& control, const TFlexProp& prop) override
    {
        // PropChanging reads the text before the change, so each record is id:name=old value.
        records << QString::number(control.ID()) + ":" + prop.Name() + "=" + prop.GetText();
    }
};

TEST(FlexControl, HistoryHearsTheOldValueBeforeEachRealChangeOnADocument)
{
    TFlexDocument document;
    RecordingHistory history;
    document.SetHistory(&history);
    // A control that is on no document reaches no history, so its change is not recorded.
    auto loose = TFlexControl::Make<ProbeControl>();
    loose->SetLeft(7);
    TFlexControl* control = document.Add(TFlexControl::Make<ProbeControl>());
    control->SetLeft(5);
    control->SetLeft(5);
    // Tag 20 is corrected to 10 inside its notification, so two changes are recorded, with old
    // values 0 and 20.
    control->TagProp().SetValue(20);
    EXPECT_EQ(history.records, QStringList({"1:Left=0", "1:Tag=0", "1:Tag=20"}));
}

} // namespace
