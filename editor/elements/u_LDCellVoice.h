#pragma once

#include "u_LDKindBase.h"

// Calls a list of phone numbers through the controller's cellular modem and
// plays a voice file when its rung becomes true; only devices with the
// feature "Voice" take it. Options "file", "phonecount" and "phone1" to
// "phone<n>"; the Number of TLDOutput is not used.
class TLDCellVoice : public TLDKind<TLDOutput>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDCellVoice"); }

    // The numbers, in calling order.
    TStringListProp& GetPhones() const { return *phones_; }
    QString GetFile() const { return file_->Value(); }
    void SetFile(const QString& file) { file_->SetValue(file); }

    bool IsSupportedBy(const IDevice& device) const override;

    // In this order: an end word, a play word, one dial word per number from
    // the last to the first (each naming the play word and the dial word of
    // the next number, the end word after the last), and a trigger word the
    // rung calls; answers " WORD<n>" of the trigger. The numbers and the
    // file name are checked first (CheckPhoneNumber, CheckProgramText).
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // The element base's load, then "file" and the numbers: "phone<i>" for
    // i from 1 to "phonecount", skipping those absent or empty. Only the
    // options the element holds are visited, so a huge "phonecount" costs
    // nothing. A "phonecount" that is not an integer goes to the log and
    // reads as 0. A count that is no whole number of 0 or more, or that does
    // not agree with the numbers listed (phone1 to phone<count>, each with a
    // text, and no other), is refused at conversion naming the element.
    void LoadFromScheme(pugi::xml_node element) override;
    // "file", "phonecount" and one "phone<i>" per number (earlier numbers
    // beyond the count are dropped), then the element base's save. While a
    // count read from a file is refused, count and numbers are written as
    // they were read.
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDCellVoice() = default;
    TLDCellVoice(const TLDCellVoice& prototype) = default;

    const char* CaptionKey() const override { return "IDS_32"; }
    QString NameStem() const override { return QStringLiteral("Voice"); }
    void CreateProperties() override;
    // A copy takes the prototype's numbers; its file name stays empty.
    void CopyControlFrom(const TFlexControl& source) override;

  private:
    TStringListProp* phones_ = nullptr;
    TStrProp* file_ = nullptr;
};
