/*
 * Tests the constant element and its scaling data. GenerateCode turns the value text into integer
 * or float code, refusing any out-of-range or non-decimal value with an error that names the
 * element. The constant type sets the value type of output pin 1, and all options round-trip
 * through scheme XML. TScaleData::Scale maps a value through the line that runs through two
 * points. Number cases run under every locale, so neither reading nor writing a number may depend
 * on the process locale.
 */
#include "../common/CommaLocale.h"
#include "ElementFixtures.h"

#include "NumberFormat.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDConstant.h"
#include "u_LDKinds.h"

namespace {

// Generates against a fresh command list and device model and fails if a command, boolean entry or
// integer entry is added.
QString Generate(TLDConstant& constant)
{
    TCommandList commands;
    TDeviceModel model;
    const QString code = constant.GenerateCode(commands, model);
    EXPECT_EQ(commands.Count(), 0u);
    EXPECT_TRUE(model.GetBoolPool().empty() && model.GetIntPool().empty());
    return code;
}

// The input is listed first and the output second, so a loaded element has an output pin at index
// 1 whose value type SetConstantType can change.
const char* const kTwoPinIo =
    "<pin x=\"0\" y=\"55\" name=\"in\" type=\"input\" valuetype=\"boolean\">1</pin>"
    "<pin x=\"100\" y=\"55\" name=\"out\" type=\"output\" valuetype=\"boolean\">2</pin>";

} // namespace

TEST(Constant, CodeIsTheValueOfItsType)
{
    // Integer cases keep only the whole part ("3.7" gives " 3") and accept surrounding spaces;
    // float cases round to single precision and print at least two decimals, so "1234567.891"
    // gives " 1234567.875", the nearest float.
    struct Case
    {
        const char* type;
        const char* value;
        const char* code;
    } cases[] = {
        {"integer", "0", " 0"},
        {"integer", "3.7", " 3"},
        // Read at double precision: a float would give 16777216 and 20000000.
        {"integer", "16777217", " 16777217"},
        {"integer", "20000001", " 20000001"},
        {"integer", "21474836.47", " 21474836"},
        {"integer", " 12 ", " 12"},
        // The frame holds 0 to 21474836.47, typed or scaled: any other value
        // is refused (an empty code), never carried as another number.
        {"integer", "21474836.48", ""},
        {"integer", "2147483647", ""},
        {"integer", "3e9", ""},
        {"integer", "-3.7", ""},
        {"integer", "-0.5", ""},
        {"float", "2", " 2.00"},
        {"float", "0.125", " 0.125"},
        {"float", "0.1", " 0.10"},
        {"float", "1234567.891", " 1234567.875"},
        {"float", "21474836.47", " 21474836.00"},
        {"float", "21474836.48", ""},
        {"float", "999999999999", ""},
        {"float", "-11.5", ""},
        {"float", "1e39", ""},
        {"float", "-1e300", ""},
        {"boolean", "1", " 1.00"}, // every type but "integer" is written as a float
    };
    UnderEveryLocale([&](const char* locale) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.type + " " + c.value);
            auto constant = MakeFromFixture<TLDConstant>();
            constant->SetConstantType(c.type);
            constant->SetValue(c.value);
            constant->SetName("C4");
            // An empty expected code marks a case that must be refused.
            if (*c.code) {
                EXPECT_EQ(Generate(*constant).toStdString(), c.code);
                continue;
            }
            try {
                Generate(*constant);
                ADD_FAILURE() << "not refused";
            } catch (const TGenerationError& error) {
                // The range message is checked, not just the exception type, so a value refused as
                // out of range is told apart from one refused as not a number.
                EXPECT_TRUE(error.Text().contains(QStringLiteral(" of element C4 is not between ")))
                    << error.what();
            }
        }
    });
}

TEST(Constant, ValueThatIsNoDecimalNumberIsRefusedNamingTheElement)
{
    for (const char* type : {"integer", "float"}) {
        // Refused texts include a comma decimal, an empty text, an inner space, hexadecimal, "inf"
        // and trailing words.
        for (const char* value : {"abc", "2,5", "", "1 2", "0x10", "inf", "5 DI?"}) {
            SCOPED_TRACE(std::string(type) + " '" + value + "'");
            auto constant = MakeFromFixture<TLDConstant>();
            constant->SetName("C4");
            constant->SetConstantType(type);
            constant->SetValue(value);
            try {
                Generate(*constant);
                ADD_FAILURE() << "not refused";
            } catch (const TGenerationError& error) {
                EXPECT_EQ(error.Element(), constant.get());
                EXPECT_TRUE(error.Text().contains("C4")) << error.Text().toStdString();
                // The message quotes the value as typed, so an empty value appears as two quote
                // marks.
                EXPECT_TRUE(error.Text().contains(QStringLiteral("\"%1\"").arg(value)))
                    << error.Text().toStdString();
            }
        }
    }
}

TEST(Constant, TypeSetsTheValueTypeOfTheFirstOutputPin)
{
    // The type text is matched case-sensitively: "Float" and "" leave the output pin's value type
    // unset.
    const std::pair<const char*, int> table[] = {
        {"boolean", TLDPin::Boolean},  {"integer", TLDPin::Integer}, {"float", TLDPin::Float},
        {"Float", TLDPin::ValueUnset}, {"", TLDPin::ValueUnset},
    };
    for (const auto& [type, valueType] : table) {
        auto constant = MakeFromFixture<TLDConstant>();
        constant->SetConstantType(type);
        // The type text is kept as given even when no pin type matches it.
        EXPECT_EQ(constant->GetConstantType(), type);
        EXPECT_EQ(constant->GetPinValueType(1), valueType) << type;
        // Only pin 1 follows the type, and the input pin stays boolean.
        EXPECT_EQ(constant->GetPinValueType(0), TLDPin::Boolean) << type; // the input stays
    }
    // Through the property too, as undo sets it.
    auto constant = MakeFromFixture<TLDConstant>();
    // Setting the property text must update the pin just as SetConstantType does.
    constant->Props().Find(QStringLiteral("ConstantType"))->SetText("float");
    EXPECT_EQ(constant->GetPinValueType(1), TLDPin::Float);
    // An element without an output pin only takes the type.
    auto bare = TFlexControl::Make<TLDConstant>();
    bare->SetConstantType("float");
    EXPECT_EQ(bare->GetConstantType(), "float");
}

TEST(Constant, FreshElementHasItsDefaultsUnderTheirPropertyNames)
{
    auto constant = TFlexControl::Make<TLDConstant>();
    EXPECT_EQ(constant->NameProp().Value(), "Constant");
    EXPECT_EQ(constant->HintProp().Value(), "Constant");
    EXPECT_EQ(constant->GetKind(), TLDElement::KindInput);
    EXPECT_TRUE(constant->NeedsUniqueName());
    // There are seven properties: ConstantType defaults to "integer" and each of the others to
    // "0", which is why a fresh element generates " 0".
    for (const char* name : {"ConstantType", "Value", "ValueToScale", "FirstPoint_X", "FirstPoint_Y",
                             "SecondPoint_X", "SecondPoint_Y"}) {
        const TFlexProp* prop = constant->Props().Find(QString::fromLatin1(name));
        ASSERT_NE(prop, nullptr) << name;
        EXPECT_EQ(prop->GetText(), std::string(name) == "ConstantType" ? "integer" : "0") << name;
    }
    EXPECT_EQ(Generate(*constant), " 0");
}

TEST(Constant, CopyTakesTypeAndValueButStartsItsScalingAtZero)
{
    auto prototype = MakeFromFixture<TLDConstant>();
    prototype->SetConstantType("float");
    prototype->SetValue("2.5");
    // All five scaling texts are set to non-zero values so the test can tell that the clone resets
    // them.
    TScaleData& scale = prototype->GetScaleData();
    scale.SetValueToScale("50");
    scale.GetFirstPoint().SetX("1");
    scale.GetFirstPoint().SetY("2");
    scale.GetSecondPoint().SetX("3");
    scale.GetSecondPoint().SetY("4");

    auto clone = prototype->Clone();
    auto* copy = dynamic_cast<TLDConstant*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetConstantType(), "float");
    EXPECT_EQ(copy->GetValue(), "2.5");
    // The clone's output pin follows the copied type, not the fixture's boolean.
    EXPECT_EQ(copy->GetPinValueType(1), TLDPin::Float);
    // The clone gets the name "C" and the caption "Constant".
    EXPECT_EQ(copy->GetName(), "C");
    EXPECT_EQ(copy->NameProp().Value(), "Constant");
    const TScaleData& copied = copy->GetScaleData();
    for (const QString& text :
         {copied.GetValueToScale(), copied.GetFirstPoint().GetX(), copied.GetFirstPoint().GetY(),
          copied.GetSecondPoint().GetX(), copied.GetSecondPoint().GetY()})
        EXPECT_EQ(text, "0");
}

TEST(Constant, OptionsAreWrittenInNameOrderAndReadBack)
{
    auto constant = LoadedWithOptions<TLDConstant>("", kTwoPinIo);
    constant->SetConstantType("float");
    constant->SetValue("1.5");
    constant->GetScaleData().SetValueToScale("50");
    constant->GetScaleData().GetFirstPoint().SetX("0");
    constant->GetScaleData().GetFirstPoint().SetY("-10");
    constant->GetScaleData().GetSecondPoint().SetX("10");
    constant->GetScaleData().GetSecondPoint().SetY("100");
    const std::string xml = SavedScheme(*constant);
    // The options come out sorted by element name, not in the order they were set.
    EXPECT_NE(
        xml.find("<options><first_x>0</first_x><first_y>-10</first_y><second_x>10</second_x>"
                 "<second_y>100</second_y><type>float</type><value>1.5</value><value_scale>50</value_scale>"
                 "</options>"),
        std::string::npos)
        << xml;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    auto back = TFlexControl::Make<TLDConstant>();
    back->LoadFromScheme(doc.document_element());
    EXPECT_EQ(back->GetConstantType(), "float");
    EXPECT_EQ(back->GetValue(), "1.5");
    EXPECT_EQ(back->GetPinValueType(1), TLDPin::Float);
    EXPECT_EQ(back->GetScaleData().GetValueToScale(), "50");
    EXPECT_EQ(back->GetScaleData().GetFirstPoint().GetY(), "-10");
    EXPECT_EQ(back->GetScaleData().GetSecondPoint().GetX(), "10");
    // Saving the loaded element must reproduce the same XML byte for byte.
    EXPECT_EQ(SavedScheme(*back), xml);
}

TEST(Constant, MissingOptionsLoadTheirDefaults)
{
    // No type: integer, also on the pin; no value: "0", but refused at
    // conversion and written back empty until a value is set; no scaling
    // options: five empty texts, written back as empty options.
    auto constant = LoadedWithOptions<TLDConstant>("<value></value>", kTwoPinIo);
    EXPECT_EQ(constant->GetConstantType(), "integer");
    EXPECT_EQ(constant->GetPinValueType(1), TLDPin::Integer);
    EXPECT_EQ(constant->GetValue(), "0");
    EXPECT_EQ(constant->GetScaleData().GetValueToScale(), "");
    EXPECT_EQ(constant->GetScaleData().GetSecondPoint().GetY(), "");
    const std::string xml = SavedScheme(*constant);
    EXPECT_NE(xml.find("<options><first_x/><first_y/><second_x/><second_y/><type>integer</type><value/>"
                       "<value_scale/></options>"),
              std::string::npos)
        << xml;
    EXPECT_THROW(Generate(*constant), TGenerationError);
    // After this call, generation and saving both use the new text.
    constant->SetValue("7");
    EXPECT_EQ(Generate(*constant).toStdString(), " 7");
    EXPECT_NE(SavedScheme(*constant).find("<value>7</value>"), std::string::npos);

    // A value that is no number stays as the text; generation refuses it.
    auto bad = LoadedWithOptions<TLDConstant>("<type>float</type><value>2,5</value>", kTwoPinIo);
    EXPECT_EQ(bad->GetValue(), "2,5");
    EXPECT_EQ(bad->GetPinValueType(1), TLDPin::Float);
    EXPECT_THROW(Generate(*bad), TGenerationError);
}

TEST(Constant, ScaleIntersectsTheLineThroughBothPoints)
{
    // Each case gives two points, the text to scale and the expected result.
    struct Case
    {
        const char* x1;
        const char* y1;
        const char* x2;
        const char* y2;
        const char* value;
        float result;
    } cases[] = {
        {"0", "0", "10", "100", "50", 5.0f}, {"0", "4", "10", "20", "12", 5.0f}, // offset line: b = 4
        {"10", "100", "0", "0", "25", 2.5f},                                     // points in either order
        {"0", "100", "10", "0", "25", 7.5f},                                     // falling line
        {"4", "0", "20", "16", "8", 12.0f},                                      // b below zero
        {"3", "1", "3", "7", "abc", 0.0f},  // equal X: 0, the value is not read
        {"0", "5", "10", "5", "abc", 0.0f}, // equal Y: 0, never a division by zero
    };
    // Run under each locale, so a comma-decimal locale must not change how the point texts are
    // read.
    UnderEveryLocale([&](const char* locale) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " (" + c.x1 + ", " + c.y1 + ") (" + c.x2 + ", " + c.y2 + ") " +
                         c.value);
            auto constant = TFlexControl::Make<TLDConstant>();
            TScaleData& scale = constant->GetScaleData();
            scale.GetFirstPoint().SetX(c.x1);
            scale.GetFirstPoint().SetY(c.y1);
            scale.GetSecondPoint().SetX(c.x2);
            scale.GetSecondPoint().SetY(c.y2);
            scale.SetValueToScale(c.value);
            // Scale returns the X at which the line reaches the value; for (0,4) and (10,20) the
            // slope is 1.6 and the intercept 4, so (12 − 4) / 1.6 = 5.
            EXPECT_FLOAT_EQ(scale.Scale(), c.result);
        }
    });
}

TEST(Constant, ScaleRaisesForATextThatIsNoNumber)
{
    // Each bad text is tried first as a coordinate and then as the value; "1e39" is bad because it
    // exceeds the float range.
    for (const char* bad : {"abc", "1,5", "", "1e39"}) {
        auto constant = TFlexControl::Make<TLDConstant>();
        TScaleData& scale = constant->GetScaleData();
        scale.GetSecondPoint().SetX("10");
        scale.GetSecondPoint().SetY("100");
        // The first point's X stays at its default of "0" and the second's is 10, so the line is
        // neither vertical nor flat and Scale has to read every text.
        scale.SetValueToScale("5");
        scale.GetFirstPoint().SetY(bad);
        EXPECT_THROW(scale.Scale(), ConversionError) << bad;
        // A good Y is restored so the next check can fail only on the value.
        scale.GetFirstPoint().SetY("0");
        scale.SetValueToScale(bad);
        EXPECT_THROW(scale.Scale(), ConversionError) << bad;
    }
}
