#pragma once

#include "u_DeviceModel.h"
#include "u_KolvaneError.h"

#include <QString>

#include <cstdint>

class TLDElement;

// Raised by a kind's GenerateCode when it cannot produce a sound fragment (a
// pin not chosen, a text the program cannot carry, a resource pool used up).
// The converter catches it, shows Text() and produces no program.
class TGenerationError : public KolvaneError
{
  public:
    TGenerationError(const QString& text, const TLDElement* element) : KolvaneError(text), element_(element)
    {
    }
    // The element to mark; none when the fault is not one element's.
    const TLDElement* Element() const { return element_; }

  private:
    const TLDElement* element_;
};

// The controller resources a kind allocates in the converter's model copy.
enum class TResourcePool { Flag, Integer, Timer };

// The pool's name as the user reads it ("flag", "integer variable"...).
QString PoolName(TResourcePool pool);

// Takes the smallest free index of the pool in the model (flags are set
// true, integers 1, timers to `period`) and answers it. A full pool
// raises TGenerationError naming the pool and the element.
int TakeFreeIndex(TDeviceModel& model, TResourcePool pool, const TLDElement& element, float period = 0.0f);

// The template with its first "%d" replaced by the number; every other
// character, "%" included, stays as it is.
QString FillTemplate(const QString& codeTemplate, int number);

// The Forth word stem of a pin type: "M" (exactly) is a marker flag and
// becomes "FLAG"; any other type stands as it is.
QString PinWord(const QString& pinType);

// A contact's or coil's pin goes into the program as a number and part of one
// Forth word ("3 DI?", "2 RO!"), so a diagram file must not be able to put
// anything else there. Raises TGenerationError naming the element when
// - the pin type is not a plain name of 1 to 16 ASCII letters (a device
//   description names its pins so; anything else could add words or
//   numbers);
// - with a device (the model's), no pin of the device's `lists`
//   (TDevicePinList flags) bears that name exactly, case included;
// - with a device, none of those pins carries `number`. A pin the device
//   numbers -1 (the supply and battery levels) keeps -1.
// Without a device the number is not checked here; the scheme check refuses
// a contact or coil without a pin chosen.
void CheckDevicePin(const QString& pinType, int32_t number, unsigned lists, const TLDElement& element,
                    const TDeviceModel& model);

// A text a kind writes into the program as it stands (inside a ." string,
// as a Forth word or as a number): refused, with TGenerationError naming
// `what` ("text", "file name"...) and the element, when it holds a double
// quote, which would end the string early, or a line break or another
// control character, which the line wrap would cut. Characters outside the
// controller's code page are the converter's check. `refusalKey` is the
// text of the refusal, for a kind that says more of what it takes.
void CheckProgramText(const QString& text, const QString& what, const TLDElement& element,
                      const char* refusalKey = "IDS_230");
// Whether CheckProgramText lets the character through.
bool IsProgramTextChar(QChar c);

// A number an option puts into the program must lie within the range its
// option frame allows, `low` and `high` included; anything else (NaN too)
// raises TGenerationError naming the option (`what`), the value and the
// element.
void CheckOptionRange(double value, double low, double high, const QString& what, const TLDElement& element);

// The shortest delay the option frames take, in seconds; the longest delay
// or interval is MaxTimerSeconds.
inline constexpr double MinTimerSeconds = 0.01;

// A phone number dialled or texted by a cell: one or more digits and "+".
// Anything else raises TGenerationError naming the number and the element.
void CheckPhoneNumber(const QString& phone, const TLDElement& element);

// Adds the element factory's row of every kind of this folder. The program
// calls it once at start-up.
void RegisterElementKinds();
