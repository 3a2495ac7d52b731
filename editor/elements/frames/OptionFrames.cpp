/*
 * Fills the options-frame table: each row pairs an element class name with a factory that builds
 * that kind's frame for an element and its device node. The factory casts the element to the kind
 * its row expects and builds nothing when the cast fails, so an element of another type yields no
 * frame rather than a wrong one. Several names share one frame and kind, such as the make and
 * break contacts, both comparators and both delays.
 */
#include "OptionFrames.h"

#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDComparator.h"
#include "u_LDConstant.h"
#include "u_LDContact.h"
#include "u_LDDisplay.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeComparator.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"
#include "u_frameCells.h"
#include "u_frameCoil.h"
#include "u_frameConstant.h"
#include "u_frameContact.h"
#include "u_frameFunctional.h"
#include "u_frameTimeComparator.h"

namespace {

// A row that makes frame F for elements of kind K (by its class name).
template <class F, class K> void Register(const QString& className)
{
    // The lambda captures nothing, so each row's factory depends only on the element and the
    // device node it is given.
    RegisterOptionsFrame(className, [](TLDElement& element, pugi::xml_node device) -> TframeOptions* {
        auto* kind = dynamic_cast<K*>(&element);
        // The frame is made without a parent widget.
        return kind ? new F(nullptr, *kind, device) : nullptr;
    });
}

} // namespace

void RegisterOptionFrames()
{
    Register<TframeContact, TLDContact>(QStringLiteral("TLDMakeContact"));
    Register<TframeContact, TLDContact>(QStringLiteral("TLDBreakContact"));
    Register<TframeAnalogContact, TLDContact>(QStringLiteral("TLDAnalogContact"));
    Register<TframeConstant, TLDConstant>(QStringLiteral("TLDConstant"));
    Register<TframeCoil, TLDRelayCoil>(QStringLiteral("TLDRelayCoil"));
    Register<TframeSMS, TLDCellSMS>(QStringLiteral("TLDCellSMS"));
    Register<TframeDisplay, TLDDisplay>(QStringLiteral("TLDDisplay"));
    Register<TframeCellVoice, TLDCellVoice>(QStringLiteral("TLDCellVoice"));
    Register<TframeComparator, TLDAnalogComparator>(QStringLiteral("TLDAnalogComparator"));
    Register<TframeComparator, TLDAnalogComparator>(QStringLiteral("TLDDigitalComparator"));
    Register<TframeTimeCounter, TLDTimeCounter>(QStringLiteral("TLDTimeCounter"));
    Register<TframeTimerOptions, TLDTimeOnDelay>(QStringLiteral("TLDTimeOnDelay"));
    Register<TframeTimerOptions, TLDTimeOnDelay>(QStringLiteral("TLDTimeOffDelay"));
    Register<TframeTimeComparator, TLDTimeComparator>(QStringLiteral("TLDTimeComparator"));
    // Kinds with nothing to set but their name.
    for (const char* className : {"TLDPositiveTransition", "TLDNegativeTransition", "TLDPulseCounter"})
        Register<TframeNameEditor, TLDElement>(QString::fromLatin1(className));
}
