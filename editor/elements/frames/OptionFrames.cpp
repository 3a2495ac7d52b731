#include "OptionFrames.h"

#include "u_LDConstant.h"
#include "u_LDContact.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_frameConstant.h"
#include "u_frameContact.h"

namespace {

// A row that makes frame F for elements of kind K (by its class name).
template <class F, class K>
void Register(const QString& className)
{
    RegisterOptionsFrame(className, [](TLDElement& element, pugi::xml_node device) -> TframeOptions* {
        auto* kind = dynamic_cast<K*>(&element);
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
    // Kinds with nothing to set but their name.
    for (const char* className : {"TLDPositiveTransition", "TLDNegativeTransition", "TLDPulseCounter"})
        Register<TframeNameEditor, TLDElement>(QString::fromLatin1(className));
}
