#pragma once

#include "u_LDElement.h"
#include "u_LDKinds.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The text of a language-module key in the current language.
QString KindText(const char* key);

// A whole-number option of a diagram file as the kind's window stores it.
struct TWholeOption
{
    // The option's text; empty for an absent option.
    QString text;
    // The number the text is, held within 32 bits; none when it is no whole
    // number (empty and absent included).
    std::optional<int32_t> held;
    // Whether the text is a whole number from the window's low to its high.
    bool sound = false;
};
TWholeOption ReadWholeOption(const TLDProperties& options, const QString& option, int32_t low, int32_t high);

// The refusal of a whole-number option whose text `text` is no whole number
// from `low` to `high`, naming the option (`what`), the text and the element.
QString WholeOptionRefusal(const QString& what, const QString& text, const TLDElement& element, int32_t low,
                           int32_t high);
// The refusal of a pin number option whose text `text` is no 32-bit whole
// number, naming the text and the element.
QString PinNumberRefusal(const QString& text, const TLDElement& element);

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
    // The refusal of the first option fault still standing.
    QString OptionRefusal() const override
    {
        return faults_.empty() ? QString() : faults_.front().refusal(*this);
    }

  protected:
    TLDKind() = default;
    TLDKind(const TLDKind& prototype) = default;

    // A diagram file's option text that the kind's window could never have
    // stored (a number that is no number, beyond the window's range, empty or
    // absent). The element holds what its kind reads from the file; the
    // conversion refuses it, with the refusal text made for the element,
    // until the property the option belongs to changes. Saving writes the
    // file's text back, so a save never turns a refused file into one whose
    // program differs from what the file says.
    using TRefusal = std::function<QString(const TLDElement&)>;
    void NoteOptionFault(const TFlexProp& prop, const QString& option, const QString& text, TRefusal refusal)
    {
        this->NoteUnreadOption(option, text);
        NoteFault(prop, text, std::move(refusal));
    }
    // The same for an option whose reader has already noted it unread.
    void NoteFault(const TFlexProp& prop, const QString& text, TRefusal refusal)
    {
        faults_.push_back({prop.Name(), text, std::move(refusal)});
    }
    // The same for a pin number of a contact or coil whose text its reader
    // could not take (no 32-bit whole number, read as -1 and noted unread):
    // the text is refused, and saved, until a pin is chosen. An empty text
    // is no pin chosen, as the window stores it.
    void NotePinNumberFault(const TFlexProp& prop, const QString& text)
    {
        if (!text.isEmpty())
            NoteFault(prop, text, [text](const TLDElement& e) { return PinNumberRefusal(text, e); });
    }
    // The same for a whole-number option read by ReadWholeOption, when its
    // text is not sound.
    void NoteWholeFault(const TFlexProp& prop, const QString& option, const QString& what,
                        const TWholeOption& read, int32_t low, int32_t high)
    {
        if (read.sound)
            return;
        NoteOptionFault(prop, option, read.text, [what, text = read.text, low, high](const TLDElement& e) {
            return WholeOptionRefusal(what, text, e, low, high);
        });
    }
    // Raises TGenerationError when the property has a fault.
    void CheckOptionFault(const TFlexProp& prop) const
    {
        if (const TFault* fault = FaultOf(prop))
            throw TGenerationError(fault->refusal(*this), this);
    }
    // The text to save for the property: the file's text while its fault
    // stands, else `text`.
    QString OptionText(const TFlexProp& prop, const QString& text) const
    {
        const TFault* fault = FaultOf(prop);
        return fault ? fault->text : text;
    }
    bool HasOptionFault(const TFlexProp& prop) const { return FaultOf(prop) != nullptr; }
    // Ends the fault of the property, as a change of it does.
    void EndOptionFault(const TFlexProp& prop)
    {
        std::erase_if(faults_, [&](const TFault& fault) { return fault.property == prop.Name(); });
    }

    void PropChanged(TFlexProp& prop) override
    {
        Base::PropChanged(prop);
        if (!faults_.empty())
            EndOptionFault(prop);
    }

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

  private:
    struct TFault
    {
        QString property;
        QString text;
        TRefusal refusal;
    };
    const TFault* FaultOf(const TFlexProp& prop) const
    {
        const auto it = std::find_if(faults_.begin(), faults_.end(),
                                     [&](const TFault& fault) { return fault.property == prop.Name(); });
        return it == faults_.end() ? nullptr : &*it;
    }

    std::vector<TFault> faults_;
};
