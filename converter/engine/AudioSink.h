#pragma once

#include "OutputSpec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sabrelune::engine {

// An output being encoded. Takes interleaved 16-bit samples in the source's shape, converts rate,
// channels and sample format to the output's, and hands the encoder blocks of the size it needs.
// Nothing appears under the destination name before finish() succeeded.
class AudioSink
{
public:
    virtual ~AudioSink();

    // The shape of the samples write() receives; without a call they are taken to be in the
    // output's own rate and channel count.
    void setSource(int rate, int channels);

    // Raises EngineFailure(WriteFailed) when encoding or writing fails.
    void write(const int16_t* samples, size_t count);

    // Encodes what is left, completes the file and renames it into place.
    void finish();

protected:
    AudioSink(int rate, int channels, int sampleFormat, int chunkFrames, bool padLastChunk);

    // One block of output-shaped samples (planes as the sample format lays them out).
    virtual void encode(uint8_t* const* planes, int frames) = 0;
    // Flushes the encoder and completes and commits the file.
    virtual void complete() = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;

    void drain(bool all);
};

// Opens the encoder for spec and creates the output under a temporary name beside path.
// Raises EngineFailure(EncoderRefused) for settings the encoder does not open with (checked
// before any file is made) and EngineFailure(CannotCreate) when the file cannot be made.
std::unique_ptr<AudioSink> createSink(const OutputSpec& spec, const std::string& path);

// Whether the encoder of spec opens with its settings; makes no file.
bool encoderOpens(const OutputSpec& spec);

} // namespace sabrelune::engine
