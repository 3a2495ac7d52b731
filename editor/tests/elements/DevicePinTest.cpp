// The pin of a contact or coil against the diagram's device: only a pin the
// device has reaches the program.
#include "../common/Patience.h"
#include "ElementFixtures.h"

#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDAnalogContact.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

#include <chrono>

namespace {

enum class Kind { Make, Break, Analog, Coil };

std::unique_ptr<TLDElement> Element(Kind kind, const QString& type, int number)
{
    if (kind == Kind::Coil) {
        auto coil = MakeFromFixture<TLDRelayCoil>();
        coil->SetOutputType(type);
        coil->SetNumber(number);
        return coil;
    }
    std::unique_ptr<TLDContact> contact;
    if (kind == Kind::Make)
        contact = MakeFromFixture<TLDMakeContact>();
    else if (kind == Kind::Break)
        contact = MakeFromFixture<TLDBreakContact>();
    else
        contact = MakeFromFixture<TLDAnalogContact>();
    contact->SetContactType(type);
    contact->SetNumber(number);
    return contact;
}

// Device 1 of the small fixture: DI1-2, AI1 and POW (-1), DO1, RO1-2, M1-2
// and a marker whose number is not one.
struct SmallDevice
{
    pugi::xml_document document;
    IDevice device;
    SmallDevice()
    {
        const std::string path = KS_SOURCE_DIR "/editor/tests/elements/fixtures/small_device.xml";
        EXPECT_TRUE(document.load_file(path.c_str())) << path;
        device = DevicesOfDocument(document).FindById(1);
    }
};

} // namespace

TEST(DevicePin, OnlyAPinOfTheDeviceReachesTheProgram)
{
    struct Case
    {
        Kind kind;
        bool withDevice;
        const char* type;
        int number;
        const char* result; // the code, or a part of the refusal
        bool refused;
    };
    const Case cases[] = {
        // The pins the option frames offer: inputs, outputs and markers for a
        // contact; outputs and markers for a coil.
        {Kind::Make, true, "DI", 2, "2 DI?", false},
        {Kind::Break, true, "DI", 1, "1 DI? NOT", false},
        {Kind::Make, true, "RO", 2, "2 RO?", false},
        {Kind::Make, true, "DO", 1, "1 DO?", false},
        {Kind::Make, true, "M", 2, "2 FLAG?", false},
        {Kind::Coil, true, "RO", 1, "1 RO!", false},
        {Kind::Coil, true, "DO", 1, "1 DO!", false},
        {Kind::Coil, true, "M", 1, "1 FLAG!", false},
        // An analog contact reads the device's analog inputs, the supply
        // level without a number.
        {Kind::Analog, true, "AI", 1, "1 AI?", false},
        {Kind::Analog, true, "POW", -1, " POW?", false},
        {Kind::Analog, false, "BAT", -1, " BAT?", false},
        {Kind::Analog, true, "BAT", -1, "Element BAT uses the pin type \"BAT\"", true},
        {Kind::Analog, true, "AI", 2, "Element AI 2 uses AI pin 2", true},
        {Kind::Analog, true, "POW", 3, "uses POW pin 3", true},
        {Kind::Analog, true, "DI", 1, "uses the pin type \"DI\"", true},
        // Pin types the device lacks for the kind, or spells otherwise.
        {Kind::Make, true, "di", 1, "uses the pin type \"di\", which the diagram's device does not have",
         true},
        {Kind::Make, true, "AI", 1, "uses the pin type \"AI\"", true},
        {Kind::Make, true, "POW", -1, "uses the pin type \"POW\"", true},
        {Kind::Make, true, "NaN", 1, "uses the pin type \"NaN\"", true},
        {Kind::Coil, true, "inf", 1, "uses the pin type \"inf\"", true},
        {Kind::Coil, true, "DI", 1, "uses the pin type \"DI\"", true},
        {Kind::Coil, true, "FLAG", 1, "uses the pin type \"FLAG\"", true},
        // Numbers the device has no such pin of.
        {Kind::Make, true, "DI", 0, "Element DI0 uses DI pin 0, which the diagram's device does not have",
         true},
        {Kind::Make, true, "DI", 99, "uses DI pin 99", true},
        {Kind::Break, true, "DI", 2147483647, "uses DI pin 2147483647", true},
        {Kind::Coil, true, "RO", 0, "uses RO pin 0", true},
        {Kind::Coil, true, "M", 99, "uses M pin 99", true},
        {Kind::Coil, true, "M", 0, "uses M pin 0", true}, // the marker numbered "x" carries no number
        // Types that are no plain name, with a device or without.
        {Kind::Make, true, "-1", 3, "Pin type \"-1\" of element -13 cannot stand in the program", true},
        {Kind::Make, false, "%d", 2, "Pin type \"%d\"", true},
        {Kind::Make, false, "%s", 3, "Pin type \"%s\" of element %s3", true},
        {Kind::Coil, false, ",5", 1, "Pin type \",5\"", true},
        {Kind::Make, false, "", 1, "Pin type \"\"", true},
        {Kind::Make, false, "D I", 1, "Pin type \"D I\"", true},
        {Kind::Make, false, "D\"I", 1, "Pin type \"D\"I\"", true},
        {Kind::Make, false, "DI\n", 1, "cannot stand in the program", true},
        {Kind::Coil, false, "RO! 1 DO", 1, "Pin type \"RO! 1 DO\" of element RO! 1 DO1", true},
        {Kind::Make, false, "\xD0\x94\xD0\x86", 2, "cannot stand in the program", true}, // Cyrillic letters
        {Kind::Make, false, "ABCDEFGHIJKLMNOPQ", 1, "cannot stand in the program", true},
        // Without a device a plain name passes as it stands.
        {Kind::Make, false, "di", 1, "1 di?", false},
        {Kind::Coil, false, "ABCDEFGHIJKLMNOP", 7, "7 ABCDEFGHIJKLMNOP!", false},
    };
    SmallDevice small;
    ASSERT_FALSE(small.device.IsNull());
    const std::string before = XmlToString(small.document);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.number) +
                     (c.withDevice ? " on the device" : ""));
        auto element = Element(c.kind, QString::fromUtf8(c.type), c.number);
        TDeviceModel model(c.withDevice ? small.device : IDevice());
        TCommandList commands;
        try {
            const QString code = element->GenerateCode(commands, model);
            EXPECT_FALSE(c.refused) << "not refused: " << code.toStdString();
            EXPECT_EQ(code.toStdString(), c.result);
        } catch (const TGenerationError& error) {
            EXPECT_TRUE(c.refused) << error.Text().toStdString();
            EXPECT_EQ(error.Element(), element.get());
            EXPECT_TRUE(error.Text().contains(QString::fromUtf8(c.result))) << error.Text().toStdString();
        }
    }
    // The check only reads the device description.
    EXPECT_EQ(XmlToString(small.document), before);
}

TEST(DevicePin, AHugeTypeIsRefusedAtOnceWithItsNameElided)
{
    auto element = Element(Kind::Make, QString(1000000, u'A'), 1);
    TDeviceModel model;
    TCommandList commands;
    const auto started = patience::ThreadCpuTime();
    try {
        element->GenerateCode(commands, model);
        ADD_FAILURE() << "not refused";
    } catch (const TGenerationError& error) {
        EXPECT_EQ(error.Text(), "Pin type \"" + QString(40, u'A') + "...\" of element " + QString(40, u'A') +
                                    "... cannot stand in the program.");
    }
    EXPECT_LT(patience::ThreadCpuTime() - started, std::chrono::seconds(1));
}
