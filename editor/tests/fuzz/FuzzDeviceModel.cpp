// The "model" element of a diagram file: the device variable model reads it
// or refuses it whole; what it reads, written and read again, is the same.
#include "u_DeviceModel.h"
#include "u_XmlUtil.h"

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace {

template <class Pool> bool SameBits(const Pool& a, const Pool& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first)
            return false;
        if constexpr (std::is_same_v<typename Pool::mapped_type, float>) {
            if (std::bit_cast<uint32_t>(i->second) != std::bit_cast<uint32_t>(j->second) &&
                i->second == i->second)
                return false;
        } else if (i->second != j->second) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    TDeviceModel model;
    try {
        LoadXml(document, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        model.LoadVariables(document.document_element());
    } catch (const XmlParseError&) {
        return 0;
    } catch (const TDeviceModelError&) {
        return 0;
    }
    pugi::xml_document saved;
    model.SaveVariables(saved.append_child("model"));
    TDeviceModel reread;
    try {
        reread.LoadVariables(saved.document_element());
    } catch (const TDeviceModelError&) {
        std::abort(); // the reader refuses what the writer wrote
    }
    if (!SameBits(model.GetIntPool(), reread.GetIntPool()) ||
        !SameBits(model.GetBoolPool(), reread.GetBoolPool()) ||
        !SameBits(model.GetFloatPool(), reread.GetFloatPool()) ||
        !SameBits(model.GetTimerPool(), reread.GetTimerPool()))
        std::abort();
    return 0;
}
