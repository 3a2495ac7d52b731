#pragma once

#include "IAudioEngine.h"

#include <string>

namespace sabrelune::engine {

// Codes the engine reports from open and create, and carries in the errors it raises.
enum class EngineCode : int {
    Ok = 0,
    FileNotFound = 1,    // the source does not exist or cannot be read
    NotAudio = 2,        // nothing decodable in the source
    NoDecoder = 3,       // the source's codec cannot be decoded here
    DecodeFailed = 4,    // the source could not be read to its end
    NotOpen = 5,         // a call that needs an open file without one
    NoFormat = 10,       // create before a format was set, or after a refused one
    KindMismatch = 11,   // create with a file kind that is not the configured format's
    CannotCreate = 12,   // the output file cannot be created (missing folder, no rights)
    EncoderRefused = 13, // the encoder does not accept the configured values
    WriteFailed = 14,    // encoding or writing the output failed
    BadValue = 15,       // a value outside what the format allows (e.g. 255 from an empty choice)
    NoSpace = 16,        // the output's disk or quota is full: no other output there can be written either
};

// The error the engine raises: an AudioEngineError whose code is one of the codes above.
class EngineFailure : public AudioEngineError
{
  public:
    EngineFailure(EngineCode code, const std::string& text) : AudioEngineError(static_cast<int>(code), text)
    {
    }
    EngineCode engineCode() const { return static_cast<EngineCode>(code()); }
};

} // namespace sabrelune::engine
