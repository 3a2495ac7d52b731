#pragma once

#include "IAudioEngine.h"

#include <string>

namespace sabrelune::engine {

// Which parameters describe a file that carries no header of its own.
enum class HeaderlessKind { None, Vox, Raw, G723, G726 };

// The parameters of headerless sources: a file of such a kind holds nothing that says its
// rate, channels or code size, so these come from the user's input settings.
struct HeaderlessInput
{
    int voxRate = 8000;

    RawCoding rawCoding = RawCoding::Pcm;
    int rawRate = 8000;
    int rawChannels = 1;
    int rawBits = 16; // PCM width (8, 16, 24, 32; anything else reads 16), IMA ADPCM code size (2..5)

    int g723Rate = 8000;
    int g723Bits = 3; // 3 or 5

    int g726Rate = 8000;
    int g726Bits = 4; // 2..5

    // Each setter checks its values and raises EngineFailure(BadValue) for what no decoder takes.
    void setVox(int rate);
    void setRaw(RawCoding coding, int rate, int channels, int bits);
    void setG723(int rate, int bits);
    void setG726(int rate, int bits);
};

// A source is headerless when its extension says so, without regard to case:
// .vox (Dialogic ADPCM), .g723, .g726, and .raw or .pcm (coded as the raw settings say).
HeaderlessKind headerlessKindOf(const std::string& path);

} // namespace sabrelune::engine
