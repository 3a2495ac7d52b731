/*
 * Turns a coil's output type and number into one store word of the program, such as "2 RO!" or "4
 * FLAG!". The type is a string property saved as option "type". A number the file gave but could
 * not read stays noted until an output is chosen. GenerateCode first raises any noted number
 * fault, then checks the pin against the device, and only then rebuilds and fills the template.
 */
#include "u_LDRelayCoil.h"

#include "device_conf.h"
#include "u_LDKinds.h"

namespace {
// Used both for a new element's property and for a file whose "type" option is absent or empty.
const QString kDefaultType = QStringLiteral("RO");
}

TLDRelayCoil::TLDRelayCoil()
{
    // Only a starting template; GenerateCode replaces it from the type each time it runs.
    SetCodeTemplate(QStringLiteral("%d RO!"));
}

void TLDRelayCoil::CreateProperties()
{
    TLDKind::CreateProperties();
    outputType_ = &Props().Create<TStrProp>(QStringLiteral("OutputType"), kDefaultType);
}

void TLDRelayCoil::PropChanged(TFlexProp& prop)
{
    TLDKind::PropChanged(prop);
    if (&prop == outputType_)
        EndOptionFault(NumberProp());
}

QString TLDRelayCoil::GetName() const
{
    // A negative number means no output is chosen yet.
    if (GetNumber() < 0)
        return TLDOutput::GetName();
    return GetOutputType() + QString::number(GetNumber());
}

QString TLDRelayCoil::GenerateCode(TCommandList&, TDeviceModel& model)
{
    // Raises the refusal noted at load before the pin itself is looked at.
    CheckOptionFault(NumberProp());
    // The bit comes from the device's outputs and markers, as the coil's
    // option frame offers them.
    CheckDevicePin(GetOutputType(), GetNumber(), PinsDigitalOutputs | PinsRelayOutputs | PinsMarkers, *this,
                   model);
    // Rebuilt only after CheckDevicePin has passed, so only a checked type reaches the program;
    // type "M", number 4: "%d FLAG!", then "4 FLAG!".
    SetCodeTemplate(QStringLiteral("%d ") + PinWord(GetOutputType()) + QStringLiteral("!"));
    return FillTemplate(CodeTemplate(), GetNumber());
}

void TLDRelayCoil::LoadFromScheme(pugi::xml_node element)
{
    TLDKind::LoadFromScheme(element);
    const QString type = Options().GetValue(QStringLiteral("type"));
    SetOutputType(type.isEmpty() ? kDefaultType : type);
    // After the type, whose setting ends the fault.
    const QString number = QStringLiteral("number");
    for (const TUnreadOption& unread : UnreadOptions())
        if (unread.option == number)
            NotePinNumberFault(NumberProp(), unread.text);
}

void TLDRelayCoil::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("type"), GetOutputType());
    TLDKind::SaveToScheme(element);
}

QString TLDRelayCoil::NumberText() const
{
    return OptionText(NumberProp(), TLDKind::NumberText());
}
