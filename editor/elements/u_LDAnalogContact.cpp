/*
 * Backs the analog-input contact. Its display name and its code template both depend on whether it
 * has a number or is one of the two special types, POW and BAT.
 */
#include "u_LDAnalogContact.h"

#include "device_conf.h"
#include "u_LDKinds.h"

namespace {

const QString kAnalogTemplate = QStringLiteral("%d AI?");

bool IsSpecialValue(const QString& type)
{
    return type == QLatin1String("POW") || type == QLatin1String("BAT");
}

} // namespace

TLDAnalogContact::TLDAnalogContact()
{
    SetCodeTemplate(kAnalogTemplate);
}

QString TLDAnalogContact::GetName() const
{
    // A number of 0 or more wins even when the type is POW or BAT.
    if (GetNumber() >= 0)
        return QStringLiteral("AI ") + QString::number(GetNumber());
    if (IsSpecialValue(GetContactType()))
        return GetContactType();
    return TLDInput::GetName();
}

bool TLDAnalogContact::AllowsNoNumber() const
{
    return IsSpecialValue(GetContactType());
}

QString TLDAnalogContact::TemplateFor(const QString&) const
{
    return kAnalogTemplate;
}

unsigned TLDAnalogContact::PinLists() const
{
    return PinsAnalogInputs;
}

QString TLDAnalogContact::GenerateCode(TCommandList&, TDeviceModel& model)
{
    CheckPin(model);
    // The template follows the display name, so an element named "POW" by
    // hand reads the supply level too.
    const QString name = GetName();
    // The template is set again on every generation. A template left by an earlier POW or BAT name
    // is replaced once the name changes back.
    if (name == QLatin1String("POW"))
        SetCodeTemplate(QStringLiteral(" POW?"));
    else if (name == QLatin1String("BAT"))
        SetCodeTemplate(QStringLiteral(" BAT?"));
    else
        SetCodeTemplate(kAnalogTemplate);
    return FillTemplate(CodeTemplate(), GetNumber());
}
