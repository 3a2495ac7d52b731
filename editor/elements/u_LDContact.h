#pragma once

#include "u_LDElement.h"
#include "u_LDKindBase.h"

#include <vector>

// The base of the contacts: an input element that tests one bit of the
// controller, chosen as a pin type ("DI", "M"...) and a pin number (-1: none
// chosen yet). Never placed by itself.
class TLDContact : public TLDKind<TLDInput>
{
  public:
    int32_t GetNumber() const { return number_->Value(); }
    void SetNumber(int32_t number) { number_->SetValue(number); }
    const QString& GetContactType() const { return contactType_->Value(); }
    void SetContactType(const QString& type) { contactType_->SetValue(type); }

    // Display name: the pin type followed by its number ("DI3", "M7"); the
    // element's own name while no pin is chosen.
    QString GetName() const override;

    // Whether the contact is complete without a pin number (Number -1): only
    // pins the device names without a number, such as an analog contact on
    // the supply or battery level, are.
    virtual bool AllowsNoNumber() const { return false; }

    // Options "number" (decimal) and "type" (the text as it is). A "number"
    // that is no 32-bit whole number reads as -1 and goes to the log; the
    // conversion refuses it and a save writes it back (NotePinNumberFault)
    // until a pin is chosen. An empty or absent one is no pin chosen.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    // A marker contact takes its marker's initial value out of the model
    // when no other contact or coil on the diagram uses that marker.
    std::function<void(TDeviceModel&)> BeforeRemoval(const TFlexDocument& diagram,
                                                     TDeviceModel* model) override;

    // The device pin lists (TDevicePinList) the contact's pin can come from:
    // those its option frame offers, the digital inputs, the digital and
    // relay outputs and the markers.
    virtual unsigned PinLists() const;

  protected:
    TLDContact() = default;
    TLDContact(const TLDContact& prototype) = default;

    void CreateProperties() override;
    // Number and ContactType from the prototype; caption and hint from the
    // kind's text.
    void CopyControlFrom(const TFlexControl& source) override;
    // Choosing a pin ends the refusal of the file's pin number, also a pin
    // without a number, which changes only the type.
    void PropChanged(TFlexProp& prop) override;

    // "%d DI?" for a make contact: the template for a pin word.
    virtual QString TemplateFor(const QString& pinWord) const = 0;

    // Refuses a pin number the file gave that is no whole number, and a pin
    // type or number that is not one of the device's pins in PinLists
    // (CheckDevicePin).
    void CheckPin(const TDeviceModel& model) const;
    // Checks the pin, rebuilds the template from the pin type, keeps it in
    // the element and answers it filled with the pin number.
    QString BuildCode(const TDeviceModel& model);

  private:
    TIntProp* number_ = nullptr;
    TStrProp* contactType_ = nullptr;
};

// Passes when the bit is set: "3 DI?", "7 FLAG?".
class TLDMakeContact : public TLDContact
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDMakeContact"); }
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDMakeContact();
    TLDMakeContact(const TLDMakeContact& prototype) = default;

    const char* CaptionKey() const override { return "IDS_13"; }
    QString TemplateFor(const QString& pinWord) const override;
};

// Passes when the bit is clear: "3 DI? NOT".
class TLDBreakContact : public TLDMakeContact
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDBreakContact"); }
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDBreakContact();
    TLDBreakContact(const TLDBreakContact& prototype) = default;

    const char* CaptionKey() const override { return "IDS_28"; }
    QString TemplateFor(const QString& pinWord) const override;
};

// Whether a contact or relay coil among `elements`, other than `except`, uses
// marker flag `number` (pin type exactly "M").
bool MarkerInUse(const std::vector<TLDElement*>& elements, int32_t number, const TLDElement* except);

// For a marker contact that leaves its canvas: erases the marker's initial
// value from the canvas's model unless another contact or coil among the
// canvas's `elements` still uses that marker. Answers whether it erased one.
// Nothing for another pin type or without a model.
bool ForgetMarkerValue(const TLDContact& contact, const std::vector<TLDElement*>& elements,
                       TDeviceModel* model);
