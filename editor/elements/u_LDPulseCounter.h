#pragma once

#include "u_LDKindBase.h"

// Counts the rising edges of its first input (pin 0) and is set back to 0
// while its second input (pin 1) is true; its output is the count. The
// inputs reach the program only through its lines, never before its code.
class TLDPulseCounter : public TLDKind<TLDFunctional>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDPulseCounter"); }

    bool InputsBeforeCode() const override { return false; }
    // Takes flag f, integer variable v and two word numbers, adds the six
    // lines of the count and the reset and answers "v VAR?". No line sets
    // the count at start-up.
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDPulseCounter() = default;
    TLDPulseCounter(const TLDPulseCounter& prototype) = default;

    const char* CaptionKey() const override { return "IDS_38"; }
    QString NameStem() const override { return QStringLiteral("CNT"); }
};
