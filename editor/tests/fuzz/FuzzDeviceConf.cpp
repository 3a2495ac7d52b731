// A device description from anyone: parsed, bound and read through every
// view the editor uses, then written back.
#include "device_conf.h"
#include "u_XmlUtil.h"

#include <QByteArray>

#include <cstdint>
#include <exception>

namespace {

void ReadPins(const IDevicePins& pins)
{
    // Pins are read by index through every getter, with at most 256 per list, so a huge count in
    // the input cannot make one run slow.
    for (int i = 0, count = pins.Count(); i < count && i < 256; ++i) {
        const IDevicePin pin = pins.Get_Pin(i);
        (void)pin.Get_Number();
        (void)pin.Get_Code();
        (void)pin.Get_Access();
        (void)pin.VariableName();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Fuzz bytes are loaded as XML and walked through devices, pins and features, with at most 64
    // devices and 64 features each. The document is then written back. Any std::exception ends the
    // run quietly, so only crashes and sanitizer reports count.
    pugi::xml_document document;
    try {
        LoadXml(document, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        const IDevices devices = DevicesOfDocument(document);
        for (int i = 0, count = devices.Count(); i < count && i < 64; ++i) {
            const IDevice device = devices.Get_Device(i);
            (void)device.Get_Id();
            (void)device.Get_Name();
            (void)devices.FindById(device.Get_Id());
            for (const char* name : {"DI", "RO", "M", "POW"})
                (void)DeviceHasPin(device, ~0u, QString::fromLatin1(name), 1);
            (void)DeviceHasFeature(device, QStringLiteral("SMS"));
            ReadPins(device.Get_Inputs().Get_Digital_inputs());
            ReadPins(device.Get_Inputs().Get_Analog_inputs());
            ReadPins(device.Get_Outputs().Get_Digital_outputs());
            ReadPins(device.Get_Outputs().Get_Relay_outputs());
            ReadPins(device.Get_Markers());
            const IDeviceFeatures features = device.Get_Features();
            for (int f = 0, n = features.Count(); f < n && f < 64; ++f)
                (void)features.Get_Feature(f).Get_Name();
        }
        (void)devices.NewDeviceId();
        (void)XmlToString(document);
    } catch (const std::exception&) {
    }
    // libFuzzer expects 0 for every input the harness accepts.
    return 0;
}
