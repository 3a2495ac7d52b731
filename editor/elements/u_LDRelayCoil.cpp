#include "u_LDRelayCoil.h"

#include "device_conf.h"
#include "u_LDKinds.h"
#include "u_LangManager.h"

namespace {
const QString kDefaultType = QStringLiteral("RO");
}

TLDRelayCoil::TLDRelayCoil()
{
    SetCodeTemplate(QStringLiteral("%d RO!"));
}

void TLDRelayCoil::CreateProperties()
{
    TLDOutput::CreateProperties();
    outputType_ = &Props().Create<TStrProp>(QStringLiteral("OutputType"), kDefaultType);
}

void TLDRelayCoil::ControlCreate()
{
    TLDOutput::ControlCreate();
    UpdateCaption();
    UpdateHint();
}

void TLDRelayCoil::CopyControlFrom(const TFlexControl& source)
{
    TLDOutput::CopyControlFrom(source);
    UpdateCaption();
    UpdateHint();
}

void TLDRelayCoil::UpdateHint()
{
    HintProp().SetValue(LangText("IDS_39"));
}

void TLDRelayCoil::UpdateCaption()
{
    NameProp().SetValue(LangText("IDS_39"));
}

QString TLDRelayCoil::GetName() const
{
    if (GetNumber() < 0)
        return TLDOutput::GetName();
    return GetOutputType() + QString::number(GetNumber());
}

QString TLDRelayCoil::GenerateCode(TCommandList&, TDeviceModel& model)
{
    // The bit comes from the device's outputs and markers, as the coil's
    // option frame offers them.
    CheckDevicePin(GetOutputType(), GetNumber(), PinsDigitalOutputs | PinsRelayOutputs | PinsMarkers, *this,
                   model);
    SetCodeTemplate(QStringLiteral("%d ") + PinWord(GetOutputType()) + QStringLiteral("!"));
    return FillTemplate(CodeTemplate(), GetNumber());
}

void TLDRelayCoil::LoadFromScheme(pugi::xml_node element)
{
    TLDOutput::LoadFromScheme(element);
    const QString type = Options().GetValue(QStringLiteral("type"));
    SetOutputType(type.isEmpty() ? kDefaultType : type);
}

void TLDRelayCoil::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("type"), GetOutputType());
    TLDOutput::SaveToScheme(element);
}
