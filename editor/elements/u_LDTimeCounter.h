#pragma once

#include "u_LDKindBase.h"

class TIntProp;

// Adds up the controller clock's seconds of every cycle in which its first
// input (pin 0) is true, and is set back to 0 while its second input (pin 1)
// is true. Its output is the time in seconds, minutes, hours or days as
// Precision (0 to 3) says. The inputs reach the program only through its
// lines, never before its code.
class TLDTimeCounter : public TLDKind<TLDFunctional>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDTimeCounter"); }

    static constexpr int32_t DefaultPrecision = 2;
    // Seconds to days, as the option frame offers them.
    static constexpr int32_t MinPrecision = 0;
    static constexpr int32_t MaxPrecision = 3;

    int32_t GetPrecision() const;
    void SetPrecision(int32_t precision);

    bool InputsBeforeCode() const override { return false; }
    // Takes integer variables a (the time), b (the clock of the cycle
    // before), c (the clock of this cycle) and two word numbers, adds the
    // eight lines and answers "a VAR?" with the divisor of the precision
    // (" 60 /", " 3600 /", " 86400 /"; none for 0 or any other value).
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // Option "precision" in decimal. Absent or empty: 2; a text that is no
    // integer goes to the log and leaves the precision as it was. Any text
    // but a whole number from 0 to 3 is refused at conversion, naming it.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDTimeCounter() = default;
    // A copy starts with precision 2, whatever the prototype holds.
    TLDTimeCounter(const TLDTimeCounter& prototype) = default;

    const char* CaptionKey() const override { return "IDS_41"; }
    QString NameStem() const override { return QStringLiteral("CNT"); }

    void CreateProperties() override;

  private:
    TIntProp* precision_ = nullptr;
};
