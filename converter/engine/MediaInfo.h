#pragma once

#include "HeaderlessInput.h"

#include <cstdint>
#include <string>

namespace sabrelune::engine {

// What the file list shows of a source: its length, a one-line description of the audio and the tags.
struct MediaInfo
{
    int64_t lengthMs = 0;
    std::string properties; // e.g. "MP3 (MPEG audio layer 3), 44100 Hz, Stereo, 128 kbps"
    std::string artist;
    std::string album;
    std::string genre;
    int year = 0; // leading number of the "date" tag, 0 when absent
};

// Reads path's description; headerless kinds are described with the given input parameters.
// streamIndex chooses the audio stream as openAudioSource does.
// Raises EngineFailure(FileNotFound, NotAudio or NoDecoder) like opening the source would, also
// when none of its audio can be decoded.
MediaInfo readMediaInfo(const std::string& path, const HeaderlessInput& input, int streamIndex = -1);

} // namespace sabrelune::engine
