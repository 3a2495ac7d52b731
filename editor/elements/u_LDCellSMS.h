#pragma once

#include "u_LDKindBase.h"

// Sends a text message to one phone number through the controller's
// cellular modem when its rung is true; only devices with the feature "SMS"
// take it. Options "phone" and "sms"; the Number of TLDOutput is not used.
class TLDCellSMS : public TLDKind<TLDOutput>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDCellSMS"); }

    QString GetPhone() const { return phone_->Value(); }
    void SetPhone(const QString& phone) { phone_->SetValue(phone); }
    QString GetText() const { return text_->Value(); }
    // The message is one line: every line break (CR LF, CR or LF) becomes
    // one blank.
    void SetText(const QString& text) { text_->SetValue(OneLine(text)); }
    static QString OneLine(const QString& text);

    bool IsSupportedBy(const IDevice& device) const override;

    // A send word that retries itself on a 3.0 s timer while SMS fails, and
    // a trigger word the rung calls with its result; answers " WORD<n>" of
    // the trigger. The phone and text are checked first (CheckPhoneNumber,
    // CheckProgramText).
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // The element base's load and save (no "number"), plus "phone" and "sms".
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDCellSMS() = default;
    TLDCellSMS(const TLDCellSMS& prototype) = default;

    const char* CaptionKey() const override { return "IDS_31"; }
    // A copy starts with empty phone and text.
    QString NameStem() const override { return QStringLiteral("SMS"); }
    void CreateProperties() override;

  private:
    TStrProp* phone_ = nullptr;
    TStrProp* text_ = nullptr;
};
