#pragma once

#include "u_LDElement.h"

#include <QString>

// The text of a language-module key in the current language.
QString KindText(const char* key);

// What most kinds share: caption and hint from one text key, set when the
// kind is made and when a copy is taken from a library prototype, and for
// kinds with a name stem the stem as the copy's name, which the canvas then
// numbers (C1, TON2...). Kinds that share a stem share one numbering.
template <class Base> class TLDKind : public Base
{
  public:
    void UpdateHint() override { this->HintProp().SetValue(KindText(CaptionKey())); }
    void UpdateCaption() override { this->NameProp().SetValue(KindText(CaptionKey())); }
    bool NeedsUniqueName() const override { return !NameStem().isEmpty(); }

  protected:
    TLDKind() = default;
    TLDKind(const TLDKind& prototype) = default;

    // The key of the kind's caption and hint.
    virtual const char* CaptionKey() const = 0;
    // The name a copy starts with; empty for a kind that takes no name.
    virtual QString NameStem() const { return QString(); }

    void ControlCreate() override
    {
        Base::ControlCreate();
        UpdateCaption();
        UpdateHint();
    }
    void CopyControlFrom(const TFlexControl& source) override
    {
        Base::CopyControlFrom(source);
        UpdateCaption();
        UpdateHint();
        if (!NameStem().isEmpty())
            this->SetName(NameStem());
    }
};
