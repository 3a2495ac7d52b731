#pragma once

#include "IAudioEngine.h"

namespace sabrelune {

// The real engine on FFmpeg, libsndfile and LAME. The reader and the information object share
// the parameters of headerless input, so a file the reader can decode can also be added to the list.
AudioEngine createAudioEngine();

} // namespace sabrelune
