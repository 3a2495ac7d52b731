/*
 * Holds helpers shared by the element kinds. They read whole-number options and word their
 * refusals, take free flag, integer and timer indexes from the device model, fill code templates,
 * and check pin names, program text, ranges and phone numbers. Each check throws TGenerationError
 * naming the element. RegisterElementKinds registers each placeable kind under its class name,
 * with a factory that makes a fresh element.
 */
#include "u_LDKinds.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_DeviceModel.h"
#include "u_LDAnalogContact.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDComparator.h"
#include "u_LDConstant.h"
#include "u_LDContact.h"
#include "u_LDDisplay.h"
#include "u_LDElement.h"
#include "u_LDKindBase.h"
#include "u_LDLibrary.h"
#include "u_LDPulseCounter.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeComparator.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"
#include "u_LDTransition.h"
#include "u_LangManager.h"

#include <algorithm>

QString KindText(const char* key)
{
    return LangText(key);
}

TWholeOption ReadWholeOption(const TLDProperties& options, const QString& option, int32_t low, int32_t high)
{
    TWholeOption read;
    read.text = options.GetValue(option);
    // held and sound differ: "20" in a window from 0 to 14 is held as 20 but is not sound, while
    // "x" is neither.
    read.held = ParseInt32Held(read.text.toStdString());
    read.sound = ParseWholeInRange(read.text, low, high).has_value();
    return read;
}

QString WholeOptionRefusal(const QString& what, const QString& text, const TLDElement& element, int32_t low,
                           int32_t high)
{
    return FormatText(LangText("IDS_244"), {what, Elided(text), element.MessageName(), QString::number(low),
                                            QString::number(high)});
}

QString PinNumberRefusal(const QString& text, const TLDElement& element)
{
    return FormatText(LangText("IDS_252"), {Elided(text), element.MessageName()});
}

QString PoolName(TResourcePool pool)
{
    switch (pool) {
    case TResourcePool::Flag:
        return LangText("IDS_207");
    case TResourcePool::Integer:
        return LangText("IDS_208");
    case TResourcePool::Timer:
        return LangText("IDS_209");
    }
    return {};
}

int TakeFreeIndex(TDeviceModel& model, TResourcePool pool, const TLDElement& element, float period)
{
    int index = -1;
    switch (pool) {
    case TResourcePool::Flag:
        // The value written depends on the pool: a flag is set true, an integer is set to 1, and a
        // timer is given the period.
        if ((index = model.FreeBoolIndex()) > 0)
            model.SetBool(index, true);
        break;
    case TResourcePool::Integer:
        if ((index = model.FreeIntIndex()) > 0)
            model.SetInt(index, 1);
        break;
    case TResourcePool::Timer:
        if ((index = model.FreeTimerIndex()) > 0)
            model.SetTimer(index, period);
        break;
    }
    // Any index not above 0 counts as none free and is refused with the pool's name, so a caller
    // never receives 0 or -1.
    if (index <= 0)
        throw TGenerationError(FormatText(LangText("IDS_202"), {PoolName(pool), element.MessageName()}),
                               &element);
    return index;
}

QString FillTemplate(const QString& codeTemplate, int number)
{
    // The number fills the template's %d, so "%d DI?" with 3 gives "3 DI?".
    return FormatText(codeTemplate, {static_cast<long long>(number)});
}

QString PinWord(const QString& pinType)
{
    // Only the exact type "M" is renamed; "DI" or "m" pass through unchanged.
    return pinType == QLatin1String("M") ? QStringLiteral("FLAG") : pinType;
}

namespace {

// Device pin names are a few letters; a longer word could even be cut by the
// line wrap.
constexpr qsizetype kMaxPinTypeLength = 16;

bool IsPlainName(const QString& text)
{
    // The name must be 1 to 16 ASCII letters: "DI" passes, while "DI2", "" and a 17-letter name
    // fail.
    return !text.isEmpty() && text.size() <= kMaxPinTypeLength &&
           std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

} // namespace

void CheckDevicePin(const QString& pinType, int32_t number, unsigned lists, const TLDElement& element,
                    const TDeviceModel& model)
{
    // The name is read only for a message: this runs for every contact.
    const auto name = [&] { return element.MessageName(); };
    if (!IsPlainName(pinType))
        throw TGenerationError(FormatText(LangText("IDS_201"), {Elided(pinType), name()}), &element);
    // The converter indexes the device's pins once; a model without that
    // index reads them here.
    std::optional<TDevicePinIndex> read;
    const TDevicePinIndex* pins = model.DevicePins();
    if (!pins) {
        // With neither a pin index nor a device there is nothing to check against, so the pin is
        // accepted unchecked.
        if (model.GetDevice().IsNull())
            return;
        // The index read here lives in read until the function returns, which keeps pins valid for
        // both lookups.
        pins = &read.emplace(model.GetDevice());
    }
    // The type is checked on its own first, so an unknown type gets its own message before the
    // number is looked at.
    if (!pins->Has(lists, pinType))
        throw TGenerationError(FormatText(LangText("IDS_250"), {name(), Elided(pinType)}), &element);
    if (!pins->Has(lists, pinType, number))
        throw TGenerationError(
            FormatText(LangText("IDS_251"), {name(), Elided(pinType), static_cast<long long>(number)}),
            &element);
}

bool IsProgramTextChar(QChar c)
{
    const QChar::Category category = c.category();
    // A double quote is refused because the display's code wraps the text in ." ... "; control
    // characters and line and paragraph separators are refused too. An empty text passes.
    return c != QLatin1Char('"') && category != QChar::Other_Control && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph;
}

void CheckProgramText(const QString& text, const QString& what, const TLDElement& element,
                      const char* refusalKey)
{
    if (!std::all_of(text.begin(), text.end(), IsProgramTextChar))
        throw TGenerationError(FormatText(LangText(refusalKey), {what, element.MessageName()}), &element);
}

void CheckOptionRange(double value, double low, double high, const QString& what, const TLDElement& element)
{
    // The bounds are inclusive, so 0 and 14 both pass for a column. A NaN value fails both tests
    // and is refused.
    if (value >= low && value <= high)
        return;
    throw TGenerationError(
        FormatText(LangText("IDS_241"), {what, Elided(FormatGeneral(value)), element.MessageName(),
                                         FormatGeneral(low), FormatGeneral(high)}),
        &element);
}

void CheckPhoneNumber(const QString& phone, const TLDElement& element)
{
    // Digits and '+' may appear anywhere and in any number: "+123" and "1+2" pass, while "" and
    // "12 34" fail.
    const bool sound = !phone.isEmpty() && std::all_of(phone.begin(), phone.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+');
    });
    if (!sound)
        throw TGenerationError(FormatText(LangText("IDS_231"), {Elided(phone), element.MessageName()}),
                               &element);
}

namespace {

template <class T> void Register()
{
    // Make is called once here only to read the class name; the registered lambda makes a new
    // element each time the kind is requested.
    RegisterElementKind(TFlexControl::Make<T>()->ClassName(), [] { return TFlexControl::Make<T>(); });
}

} // namespace

void RegisterElementKinds()
{
    Register<TLDMakeContact>();
    Register<TLDBreakContact>();
    Register<TLDRelayCoil>();
    // Analog contact, constant, delay timers, transitions, counters and
    // comparators.
    Register<TLDAnalogContact>();
    Register<TLDConstant>();
    Register<TLDTimeOnDelay>();
    Register<TLDTimeOffDelay>();
    Register<TLDPositiveTransition>();
    Register<TLDNegativeTransition>();
    Register<TLDPulseCounter>();
    Register<TLDAnalogComparator>();
    Register<TLDDigitalComparator>();
    Register<TLDTimeCounter>();

    Register<TLDCellSMS>();
    Register<TLDDisplay>();
    Register<TLDCellVoice>();
    Register<TLDTimeComparator>();
}
