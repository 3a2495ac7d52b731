/*
 * Implements the contacts, each of which tests one controller bit named by a pin type and a pin
 * number. Number and ContactType travel through the "number" and "type" options on load and save.
 * Code generation checks the pin against the device and then fills a template that each kind
 * builds; the break contact only adds NOT to it. A removed marker contact ("M") can take its
 * marker's initial value out of the model and hands back a closure that puts that value back.
 */
#include "u_LDContact.h"

#include "NumberFormat.h"
#include "u_DeviceModel.h"
#include "u_LDConnector.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

void TLDContact::CreateProperties()
{
    TLDKind::CreateProperties();
    number_ = &Props().Create<TIntProp>(QStringLiteral("Number"), -1);
    contactType_ = &Props().Create<TStrProp>(QStringLiteral("ContactType"), QString());
}

void TLDContact::CopyControlFrom(const TFlexControl& source)
{
    TLDKind::CopyControlFrom(source);
    if (const auto* contact = dynamic_cast<const TLDContact*>(&source)) {
        SetNumber(contact->GetNumber());
        SetContactType(contact->GetContactType());
    }
}

void TLDContact::PropChanged(TFlexProp& prop)
{
    TLDKind::PropChanged(prop);
    // TLDKind::PropChanged ends only the fault of the property that changed, so a change of type
    // has to end the Number fault explicitly.
    if (&prop == contactType_)
        EndOptionFault(*number_);
}

QString TLDContact::GetName() const
{
    if (GetNumber() < 0)
        return TLDInput::GetName();
    return GetContactType() + QString::number(GetNumber());
}

void TLDContact::LoadFromScheme(pugi::xml_node element)
{
    TLDInput::LoadFromScheme(element);
    SetContactType(Options().GetValue(QStringLiteral("type")));
    // Number is reset before parsing, so an empty or unreadable option leaves -1 rather than
    // whatever number the element held before.
    SetNumber(-1);
    const QString number = Options().GetValue(QStringLiteral("number"));
    if (number.isEmpty()) {
        NoteUnreadOption(QStringLiteral("number"), number);
        return;
    }
    try {
        // StrToInt32 throws ConversionError for text that is no 32-bit whole number. The number
        // then stays -1, and the text is recorded so that a save writes it back and generation
        // refuses it.
        SetNumber(StrToInt32(number));
    } catch (const ConversionError& error) {
        NoteUnreadOption(QStringLiteral("number"), number);
        NotePinNumberFault(*number_, number);
        WriteLog(error.what());
    }
}

void TLDContact::SaveToScheme(pugi::xml_node element)
{
    // While the fault stands, OptionText saves the file's unreadable text; otherwise it saves the
    // current number, so no pin is written as "-1".
    Options().Add(QStringLiteral("number"), OptionText(*number_, QString::number(GetNumber())));
    Options().Add(QStringLiteral("type"), GetContactType());
    // The symbol's text shows the display name, also in the file.
    Primitives().SetText(GetName());
    TLDInput::SaveToScheme(element);
}

unsigned TLDContact::PinLists() const
{
    return PinsDigitalInputs | PinsDigitalOutputs | PinsRelayOutputs | PinsMarkers;
}

void TLDContact::CheckPin(const TDeviceModel& model) const
{
    CheckOptionFault(*number_);
    CheckDevicePin(GetContactType(), GetNumber(), PinLists(), *this, model);
}

QString TLDContact::BuildCode(const TDeviceModel& model)
{
    CheckPin(model);
    // The template is rebuilt from the current pin type on every generation. For a make contact on
    // "M" 7, PinWord gives "FLAG", the template becomes "%d FLAG?" and the result is "7 FLAG?".
    SetCodeTemplate(TemplateFor(PinWord(GetContactType())));
    return FillTemplate(CodeTemplate(), GetNumber());
}

TLDMakeContact::TLDMakeContact()
{
    SetCodeTemplate(QStringLiteral("%d DI?"));
}

QString TLDMakeContact::GenerateCode(TCommandList&, TDeviceModel& model)
{
    return BuildCode(model);
}

QString TLDMakeContact::TemplateFor(const QString& pinWord) const
{
    return QStringLiteral("%d ") + pinWord + QStringLiteral("?");
}

TLDBreakContact::TLDBreakContact()
{
    SetCodeTemplate(QStringLiteral("%d DI? NOT"));
}

QString TLDBreakContact::TemplateFor(const QString& pinWord) const
{
    return QStringLiteral("%d ") + pinWord + QStringLiteral("? NOT");
}

bool MarkerInUse(const std::vector<TLDElement*>& elements, int32_t number, const TLDElement* except)
{
    for (const TLDElement* element : elements) {
        if (element == except)
            continue;
        if (const auto* contact = dynamic_cast<const TLDContact*>(element)) {
            if (contact->GetContactType() == QLatin1String("M") && contact->GetNumber() == number)
                return true;
        } else if (const auto* coil = dynamic_cast<const TLDRelayCoil*>(element)) {
            if (coil->GetOutputType() == QLatin1String("M") && coil->GetNumber() == number)
                return true;
        }
    }
    return false;
}

bool ForgetMarkerValue(const TLDContact& contact, const std::vector<TLDElement*>& elements,
                       TDeviceModel* model)
{
    if (!model || contact.GetContactType() != QLatin1String("M"))
        return false;
    // Nothing is erased while another contact or coil still uses the marker, or while the model
    // holds no value for it.
    if (MarkerInUse(elements, contact.GetNumber(), &contact) ||
        !model->GetBoolPool().contains(contact.GetNumber()))
        return false;
    model->RemoveBool(contact.GetNumber());
    return true;
}

std::function<void(TDeviceModel&)> TLDContact::BeforeRemoval(const TFlexDocument& diagram,
                                                             TDeviceModel* model)
{
    if (!model || GetContactType() != QLatin1String("M") || !model->GetBoolPool().contains(GetNumber()))
        return {};
    const int32_t number = GetNumber();
    // The value is read before ForgetMarkerValue erases it, so that the closure can put it back.
    const bool value = model->GetBool(number);
    if (!ForgetMarkerValue(*this, CollectElements(diagram), model))
        return {};
    // The closure captures number and value by copy and sets the value only when the model has
    // none, so a value given to the marker in the meantime is kept.
    return [number, value](TDeviceModel& restored) {
        if (!restored.GetBoolPool().contains(number))
            restored.SetBool(number, value);
    };
}
