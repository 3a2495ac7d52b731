#pragma once

#include "u_LDKindBase.h"

// Passes a pulse of one cycle when its input becomes true. Keeps the input
// of the cycle before in a flag: stored at start-up and at the end of every
// cycle. A new flag on every request, so a transition feeding two rungs
// takes two.
class TLDPositiveTransition : public TLDKind<TLDFunctional>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDPositiveTransition"); }

    // Takes flag f, adds "f FLAG!" for INIT and for the tail of EXEC (both
    // completed with the input) and answers "f FLAG? NOT AND".
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDPositiveTransition() = default;
    TLDPositiveTransition(const TLDPositiveTransition& prototype) = default;

    const char* CaptionKey() const override { return "IDS_37"; }
    QString NameStem() const override { return QStringLiteral("PT"); }
    // The rung expression for flag f.
    virtual QString Result(const QString& f) const;
};

// Passes a pulse of one cycle when its input becomes false:
// " NOT f FLAG? AND ".
class TLDNegativeTransition : public TLDPositiveTransition
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDNegativeTransition"); }
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDNegativeTransition() = default;
    TLDNegativeTransition(const TLDNegativeTransition& prototype) = default;

    const char* CaptionKey() const override { return "IDS_36"; }
    QString NameStem() const override { return QStringLiteral("NT"); }
    QString Result(const QString& f) const override;
};
