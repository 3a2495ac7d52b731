#pragma once

#include "FfmpegUtil.h"
#include "HeaderlessInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sabrelune::engine {

// A file's tags as FFmpeg names them ("artist", "album", "date", ...), in file order.
using Tags = std::vector<std::pair<std::string, std::string>>;

// The value of `key` among `tags`, compared without regard to case; null when absent.
const std::string* findTag(const Tags& tags, const char* key);

// The tags of a file worth carrying into a conversion of it: the file's own (ID3, ASF, RIFF INFO)
// and then those of its audio stream (Vorbis comments) that the file does not have, leaving out
// what only describes the source's own encoding (its encoder, its gapless padding).
Tags carriedTags(const AVDictionary* file, const AVDictionary* stream);

// A decoded source: interleaved 32-bit samples (full scale at the int32_t limits) at the
// source's own rate, channel count and resolution.
class AudioSource
{
  public:
    virtual ~AudioSource() = default;

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // The speaker position of each channel as an FFmpeg channel mask (AV_CH_*), in the order the
    // channels are interleaved; 0 when the source does not say.
    uint64_t channelMask() const { return m_channelMask; }

    // The tags to carry into an output (none for headerless sources).
    const Tags& tags() const { return m_tags; }

    // Length in frames: the container's estimate while decoding, the exact count once the end was read.
    int64_t totalFrames() const { return m_totalFrames; }

    // Up to maxFrames whole frames. Empty only at the true end of the data. A packet the decoder
    // cannot decode is left out and counted, and a partial frame at the end is dropped, so a
    // damaged source gives what could be decoded; a source that cannot be read raises
    // EngineFailure(DecodeFailed).
    std::vector<int32_t> read(int64_t maxFrames);

    // The packets left out so far because they could not be decoded.
    int64_t skippedPackets() const { return m_skipped; }

    // The frames known to be lost so far where the data skips over damage the container reader
    // passed over (an Ogg page that fails its checksum, a FLAC frame it cannot sync to): the time
    // between where one packet ended and where the next begins, and, once the end was read, in
    // an Ogg stream the time lost before its first packet and after its last.
    int64_t missingFrames() const { return m_missingFrames; }

    // Decodes ahead to the first samples. Raises EngineFailure(NotAudio) when the source ends
    // before any sample although it held data, none of which could be decoded.
    void requireDecodable();

  protected:
    void setShape(int rate, int channels, int64_t totalFrames, uint64_t channelMask = 0);
    void setTags(Tags tags) { m_tags = std::move(tags); }

    // Appends the next decoded samples to out; returns false (appending nothing) at the end.
    virtual bool decodeMore(std::vector<int32_t>& out) = 0;

    void countSkipped() { ++m_skipped; }
    void countMissing(int64_t frames) { m_missingFrames += frames; }

  private:
    int m_rate = 0;
    int m_channels = 0;
    uint64_t m_channelMask = 0;
    int64_t m_totalFrames = 0;
    Tags m_tags;
    int64_t m_framesDelivered = 0;
    int64_t m_skipped = 0;
    int64_t m_missingFrames = 0;
    bool m_ended = false;
    std::vector<int32_t> m_pending;
    size_t m_pendingStart = 0;
};

// Opens path: a headerless kind (by its extension) with the given parameters, anything else
// through FFmpeg's own probing. streamIndex -1 takes the best audio stream, another value that
// stream of the file. The source is decoded ahead to its first samples (requireDecodable).
// Raises EngineFailure(FileNotFound, NotAudio or NoDecoder).
std::unique_ptr<AudioSource> openAudioSource(const std::string& path, const HeaderlessInput& input,
                                             int streamIndex = -1);

// The audio stream `stream` of an opened container as a source, decoded ahead to its first
// samples. Raises EngineFailure(NotAudio or NoDecoder).
std::unique_ptr<AudioSource> openDemuxedSource(InputContextPtr fmt, int stream);

// The texts of the failures below say why in the words of the system or of the decoder
// ("Permission denied", "not an audio file"), without the path: the caller names the file.

// Raises EngineFailure(FileNotFound) unless path is a regular file the system can tell about.
void requireFile(const std::string& path);

// Opens path's container (format nullptr: FFmpeg's probing) and reads its stream information.
// Raises EngineFailure(FileNotFound) for a file the system will not give, else
// EngineFailure(NotAudio, "not an audio file") whatever the demuxer's own reason.
InputContextPtr openContainer(const std::string& path, const AVInputFormat* format, AVDictionary* options);

// The audio stream to use in an opened container: the best one for -1, else the given index when
// it is an audio stream. Raises EngineFailure(NotAudio).
int chooseAudioStream(AVFormatContext* fmt, int streamIndex);

} // namespace sabrelune::engine
