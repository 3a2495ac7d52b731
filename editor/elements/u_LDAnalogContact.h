#pragma once

#include "u_LDContact.h"

// Puts the value of one analog input on its rung: a numbered analog input
// ("AI", Number n) or one of the two special values the device names "POW"
// and "BAT", which carry no number (Number -1).
class TLDAnalogContact : public TLDContact
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDAnalogContact"); }

    // "AI 2" for a numbered input; "POW" or "BAT" for a special value with
    // a negative number; the element's own name otherwise.
    QString GetName() const override;
    // " POW?" or " BAT?" (leading blank, number unused) when the display
    // name is "POW" or "BAT", else "2 AI?"; the chosen template stays in the
    // element. Nothing is added or allocated. A pin that is not one of the
    // device's analog inputs is refused (CheckPin).
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;
    // True for the special values "POW" and "BAT".
    bool AllowsNoNumber() const override;
    // The device's analog inputs, where POW and BAT carry the number -1.
    unsigned PinLists() const override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDAnalogContact();
    TLDAnalogContact(const TLDAnalogContact& prototype) = default;

    const char* CaptionKey() const override { return "IDS_30"; }
    QString TemplateFor(const QString& pinWord) const override;
};
