#pragma once

#include "u_LDElement.h"
#include "u_LDKindBase.h"

// The ordinary output of a rung: writes the rung's result to one bit, a
// relay or digital output ("RO", "DO") or a marker flag ("M"), chosen as an
// output type and the Number of TLDOutput.
class TLDRelayCoil : public TLDKind<TLDOutput>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDRelayCoil"); }

    const QString& GetOutputType() const { return outputType_->Value(); }
    void SetOutputType(const QString& type) { outputType_->SetValue(type); }

    // The output type followed by the number ("RO1", "M12"); the element's
    // own name while no output is chosen.
    QString GetName() const override;
    // "2 RO!", "4 FLAG!"; the rebuilt template stays in the element. A
    // number the file gave that is no whole number, and a type or number
    // that is not one of the device's outputs or markers, are refused
    // (CheckDevicePin).
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // Option "type" (absent or empty: "RO"); "number" through TLDOutput. A
    // "number" that is no 32-bit whole number is refused at conversion and
    // saved as read (NotePinNumberFault) until an output is chosen.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDRelayCoil();
    TLDRelayCoil(const TLDRelayCoil& prototype) = default;

    const char* CaptionKey() const override { return "IDS_39"; }
    void CreateProperties() override;
    // The file's text while it is refused.
    QString NumberText() const override;
    // Choosing an output ends the refusal of the file's number, also one
    // that changes only the type.
    void PropChanged(TFlexProp& prop) override;

  private:
    TStrProp* outputType_ = nullptr;
};
