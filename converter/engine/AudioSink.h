#pragma once

#include "AudioSource.h"
#include "OutputSpec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sabrelune::engine {

// An output being encoded. Takes interleaved 32-bit samples in the source's shape, converts rate,
// channels and sample format to the output's, and hands the encoder blocks of the size it needs.
// Channels are mixed by their speaker positions with gains that sum to at most 1 for each output
// channel, so a fold never clips. Nothing appears under the destination name before finish()
// succeeded.
class AudioSink
{
  public:
    virtual ~AudioSink();

    // The shape of the samples write() receives; without a call they are taken to be in the
    // output's own rate and channel count. channelMask names the source's speaker positions
    // (AV_CH_* bits, as many as channels); 0 or a mask of another count takes the usual layout
    // for the count. A source with the output's channel count is passed through unmixed.
    void setSource(int rate, int channels, uint64_t channelMask = 0);

    // Raises EngineFailure(WriteFailed) when encoding or writing fails.
    void write(const int32_t* samples, size_t count);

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

    // Hands output-shaped samples to the encoder in chunks, queueing what does not fill one.
    void feed(uint8_t* const* planes, int frames);
    void drain(bool all);
};

// Opens the encoder for spec and creates the output under a temporary name beside path, with the
// tags where its container holds them (ID3v2 in MP3, ASF in WMA, Vorbis comments in OGG, RIFF INFO
// in WAV; the raw MP2, VOX, G.723 and G.726 streams have no place for them).
// Raises EngineFailure(EncoderRefused) for settings the encoder does not open with (checked
// before any file is made) and EngineFailure(CannotCreate) when the file cannot be made.
std::unique_ptr<AudioSink> createSink(const OutputSpec& spec, const std::string& path, const Tags& tags = {});

// Whether the encoder of spec opens with its settings; makes no file.
bool encoderOpens(const OutputSpec& spec);

} // namespace sabrelune::engine
