// The device description reader and the device variable model on damaged
// input: the shipped device list and a model of every variable type, cut,
// byte-damaged and structurally damaged.
#include "../common/DamagedInput.h"
#include "DocumentTestSupport.h"
#include "device_conf.h"
#include "u_DeviceModel.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

const QString ShippedDevices = QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml");

// Reads everything the program reads of every device.
void WalkDevices(const IDevices& devices)
{
    // The count is read once, and every getter is called with its result discarded: a list that
    // survived loading must answer each read without crashing or hanging.
    for (int i = 0, count = devices.Count(); i < count; ++i) {
        const IDevice device = devices.Get_Device(i);
        (void)device.Get_Id();
        (void)device.Get_Name();
        // The five pin groups of a device are walked in one loop through an initializer list of
        // IDevicePins values.
        for (const IDevicePins& pins :
             {device.Get_Inputs().Get_Analog_inputs(), device.Get_Inputs().Get_Digital_inputs(),
              device.Get_Outputs().Get_Digital_outputs(), device.Get_Outputs().Get_Relay_outputs(),
              device.Get_Markers()}) {
            for (int p = 0, pinCount = pins.Count(); p < pinCount; ++p) {
                const IDevicePin pin = pins.Get_Pin(p);
                (void)pin.VariableName();
                (void)pin.Get_Code();
                (void)pin.Get_Access();
            }
        }
        (void)DeviceHasFeature(device, QString::fromLatin1(FeatureSMS));
        // Only a device with a valid id has to be found again by that id; the rest are still
        // walked but not looked up.
        if (device.HasValidId()) {
            EXPECT_TRUE(devices.FindById(device.Get_Id()).HasValidId());
        }
    }
    // The test expects NewDeviceId to give an id of at least 1 that FindById cannot find, whatever
    // ids the damaged list holds.
    const int fresh = devices.NewDeviceId();
    EXPECT_GE(fresh, 1);
    EXPECT_TRUE(devices.FindById(fresh).IsNull());
}

struct DamagedDeviceList : ::testing::Test
{
    // Each sample that reads whole is saved here as devices.xml and read back.
    QTemporaryDir dir;

    // A sample is either refused while parsing or for its root, or read whole,
    // saved and read again with the same device count.
    void Check(const damage::Sample& sample)
    {
        damage::Trace(sample);
        SCOPED_TRACE(sample.what);
        // The watchdog is held for the whole check with a 60 s limit and the sample's description.
        const damage::Watchdog watchdog(60s, sample.what);
        pugi::xml_document document;
        // A parse error is an accepted refusal, so the sample ends here with nothing more checked.
        try {
            LoadXml(document, sample.bytes);
        } catch (const XmlParseError&) {
            return;
        }
        RecordingLog log;
        IDevices devices;
        try {
            // A refusal of the root by the device reader is also accepted and ends the check.
            devices = DevicesOfDocument(document, &log);
        } catch (const TDeviceConfError&) {
            return;
        }
        // The count is taken before the walk and the save so the reread can be compared with it.
        const int count = devices.Count();
        WalkDevices(devices);
        const QString path = dir.filePath(QStringLiteral("devices.xml"));
        // The parsed document itself is saved, then parsed and read again, and must give the same
        // device count.
        SaveDeviceDocument(document, path);
        pugi::xml_document again;
        LoadXml(again, ReadAll(path));
        EXPECT_EQ(DevicesOfDocument(again).Count(), count);
    }
};

TEST_F(DamagedDeviceList, ShippedListCutDamagedAndRearrangedIsReadOrRefused)
{
    const QByteArray original = ReadAll(ShippedDevices);
    ASSERT_FALSE(original.isEmpty());
    // The seed fixes the damage, so the same samples come on every run; the structural pass below
    // uses its own seed.
    for (const damage::Sample& sample : damage::ByteDamage(original, 7, 80, 120))
        Check(sample);
    for (const damage::Sample& sample : damage::XmlDamage(original, 8, 400))
        Check(sample);
    // A name element nested 200000 deep tests how deep input is handled, beyond the cut and byte
    // damage above.
    Check({"nested 200000 deep in a name", damage::DeeplyNested(original, "<name>", 200000)});
}

// A model with every variable type, as a diagram file holds it.
const QByteArray ModelText = "<model><variables>"
                             "<item index=\"1\" type=\"int\">42</item>"
                             "<item index=\"2\" type=\"float\">1078530011</item>"
                             "<item index=\"3\" type=\"bool\">1</item>"
                             "<item index=\"4\" type=\"timer\">0.5</item>"
                             "<item index=\"128\" type=\"int\">-7</item>"
                             "</variables></model>";

// A damaged model either loads, and then saves into a form that loads to the
// same pools, or throws TDeviceModelError and keeps no entry.
void CheckModel(const damage::Sample& sample)
{
    damage::Trace(sample);
    SCOPED_TRACE(sample.what);
    pugi::xml_document document;
    try {
        LoadXml(document, sample.bytes);
    } catch (const XmlParseError&) {
        return;
    }
    TDeviceModel model;
    // Index 99 is not in ModelText; after a failed load all four pools must be empty, so this
    // entry must have been cleared rather than left behind.
    model.SetInt(99, 1); // must be gone after any load
    try {
        model.LoadVariables(document.document_element());
    } catch (const TDeviceModelError& error) {
        // A refusal must carry a non-empty message.
        EXPECT_FALSE(error.Text().isEmpty());
        EXPECT_TRUE(model.GetIntPool().empty() && model.GetFloatPool().empty() &&
                    model.GetBoolPool().empty() && model.GetTimerPool().empty());
        return;
    }
    pugi::xml_document saved;
    // The variables are saved into a fresh model element and loaded into a second model, which
    // must hold the same pools.
    model.SaveVariables(saved.append_child("model"));
    TDeviceModel again;
    again.LoadVariables(saved.document_element());
    EXPECT_EQ(again.GetIntPool(), model.GetIntPool());
    EXPECT_EQ(again.GetBoolPool(), model.GetBoolPool());
    EXPECT_EQ(again.GetTimerPool(), model.GetTimerPool());
    ASSERT_EQ(again.GetFloatPool().size(), model.GetFloatPool().size());
    // Floats are compared as 32-bit patterns, because a NaN never equals itself.
    for (const auto& [index, value] : model.GetFloatPool()) // NaN bit patterns compare by bits
        EXPECT_EQ(std::bit_cast<std::int32_t>(again.GetFloat(index)), std::bit_cast<std::int32_t>(value));
}

TEST(DamagedDeviceModel, VariablesCutDamagedAndRearrangedLoadWholeOrNotAtAll)
{
    for (const damage::Sample& sample : damage::ByteDamage(ModelText, 21, 40, 200))
        CheckModel(sample);
    for (const damage::Sample& sample : damage::XmlDamage(ModelText, 22, 400))
        CheckModel(sample);
}

TEST(DamagedDeviceModel, HostileIndexAndValueTextsLoadWholeOrNotAtAll)
{
    // An upper-case and an empty type name are tried with every hostile value, beside the four
    // names ModelText uses.
    for (const char* type : {"int", "float", "bool", "timer", "TIMER", ""})
        for (const std::string& value : damage::HostileValues()) {
            // Each hostile value goes once into the item's text and once into its index attribute.
            const std::string asValue = "<model><variables><item index=\"1\" type=\"" + std::string(type) +
                                        "\">" + value + "</item></variables></model>";
            const std::string asIndex = "<model><variables><item index=\"" + value + "\" type=\"" + type +
                                        "\">1</item></variables></model>";
            for (const std::string& text : {asValue, asIndex}) {
                pugi::xml_document document;
                document.load_string(text.c_str());
                // The sample's bytes are the document pugixml built, serialised again, while the
                // built text serves only as its label.
                CheckModel({text, damage::detail::Bytes(document)});
            }
        }
}

} // namespace
