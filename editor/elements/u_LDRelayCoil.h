#pragma once

#include "u_LDElement.h"

// The ordinary output of a rung: writes the rung's result to one bit, a
// relay or digital output ("RO", "DO") or a marker flag ("M"), chosen as an
// output type and the Number of TLDOutput.
class TLDRelayCoil : public TLDOutput
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDRelayCoil"); }

    const QString& GetOutputType() const { return outputType_->Value(); }
    void SetOutputType(const QString& type) { outputType_->SetValue(type); }

    // The output type followed by the number ("RO1", "M12"); the element's
    // own name while no output is chosen.
    QString GetName() const override;
    // "2 RO!", "4 FLAG!"; the rebuilt template stays in the element. A type
    // or number that is not one of the device's outputs or markers is
    // refused (CheckDevicePin).
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // Option "type" (absent or empty: "RO"); "number" through TLDOutput.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }
    void UpdateHint() override;
    void UpdateCaption() override;

  protected:
    friend class TFlexControl;
    TLDRelayCoil();
    TLDRelayCoil(const TLDRelayCoil& prototype) = default;

    void CreateProperties() override;
    void ControlCreate() override;
    // Number through TLDOutput; the output type is not copied, so a copy
    // starts with "RO". Caption and hint from the kind's text.
    void CopyControlFrom(const TFlexControl& source) override;

  private:
    TStrProp* outputType_ = nullptr;
};
