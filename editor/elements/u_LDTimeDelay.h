#pragma once

#include "u_LDKindBase.h"

#include <optional>

class TDoubleProp;

// Passes its input on only after the input has been true for Delay seconds.
// Takes one controller timer, whose handler word OnTimer<t> sets the output
// flag, and two flags: the output flag and a state flag. Its lines are added
// once per conversion, however often the rung builder asks for its code.
class TLDTimeOnDelay : public TLDKind<TLDFunctional>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDTimeOnDelay"); }

    // Seconds; 0 for a fresh element.
    double GetDelay() const;
    // Held at single precision, as the timer runs it: 0.1 is kept as
    // 0.100000001490116.
    void SetDelay(float seconds);

    void Prepare() override;
    // Once per conversion: takes timer t (its period the delay), output flag
    // b and state flag c, and adds the kind's four (off-delay: five) lines.
    // Answers "b FLAG? AND" (off-delay: "b FLAG? OR"). A delay read from a
    // file that was not a decimal number raises TGenerationError naming the
    // element.
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // Option "delay" in the general number form with "." (1.5, 10, 0.25).
    // Absent or empty: 0. A text that is no decimal number leaves 0, goes to
    // the log, is written back as it was and keeps the element from
    // generating code until a delay is set.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDTimeOnDelay() = default;
    // A copy takes the delay; nothing of a conversion.
    TLDTimeOnDelay(const TLDTimeOnDelay& prototype) : TLDKind(prototype) {}

    const char* CaptionKey() const override { return "IDS_34"; }
    QString NameStem() const override { return QStringLiteral("TON"); }

    void CreateProperties() override;
    void CopyControlFrom(const TFlexControl& source) override;
    // A delay set in any way replaces a bad text read from a file.
    void PropChanged(TFlexProp& prop) override;

    // The kind's lines for timer t, output flag b, state flag c and the
    // delay text d, and its result.
    virtual void AddLines(TCommandList& commands, const QString& t, const QString& b, const QString& c,
                          const QString& d) const;
    virtual QString Result(const QString& b) const;

  private:
    TDoubleProp* delay_ = nullptr;
    std::optional<QString> badDelay_;
    bool generated_ = false;
    int outputFlag_ = 0;
};

// Keeps its output true for Delay seconds after its input became false.
class TLDTimeOffDelay : public TLDTimeOnDelay
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDTimeOffDelay"); }
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDTimeOffDelay() = default;
    TLDTimeOffDelay(const TLDTimeOffDelay& prototype) = default;

    const char* CaptionKey() const override { return "IDS_46"; }
    QString NameStem() const override { return QStringLiteral("TOF"); }

    void AddLines(TCommandList& commands, const QString& t, const QString& b, const QString& c,
                  const QString& d) const override;
    QString Result(const QString& b) const override;
};
