/*
 * Builds the file list's description of a source: length, a one-line audio summary and the artist,
 * album, genre and year tags. Headerless sources are opened as full sources and described from the
 * user's parameters; other files go through FFmpeg's probing, stream choice and tags, then are
 * opened for decoding so that undecodable audio raises instead of being listed.
 */
#include "MediaInfo.h"

#include "AudioSource.h"
#include "FfmpegUtil.h"

extern "C" {
#include <libavutil/avstring.h>
}

#include <algorithm>
#include <cctype>
#include <utility>

namespace sabrelune::engine {

namespace {

std::string channelText(int channels)
{
    if (channels == 1)
        return "Mono";
    if (channels == 2)
        return "Stereo";
    return std::to_string(channels) + " channels";
}

std::string describe(const std::string& codec, int rate, int channels, int bits, int64_t bitRate)
{
    std::string text = codec + ", " + std::to_string(rate) + " Hz, " + channelText(channels);
    if (bits > 0)
        text += ", " + std::to_string(bits) + " bit";
    if (bitRate > 0)
        text += ", " + std::to_string((bitRate + 500) / 1000) + " kbps";
    return text;
}

std::string tag(const Tags& tags, const char* key)
{
    const std::string* value = findTag(tags, key);
    return value ? *value : std::string();
}

// Skips leading spaces, then reads at most four digits and stops at the first non-digit:
// "2003-05-01" gives 2003, " 99" gives 99, "c.1990" gives 0.
int leadingYear(const std::string& date)
{
    int year = 0;
    size_t i = 0;
    while (i < date.size() && std::isspace(static_cast<unsigned char>(date[i])))
        ++i;
    for (int digits = 0; i < date.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(date[i]));
         ++i, ++digits)
        year = year * 10 + (date[i] - '0');
    return year;
}

std::string headerlessName(HeaderlessKind kind, const HeaderlessInput& in)
{
    switch (kind) {
    case HeaderlessKind::Vox:
        return "Dialogic ADPCM (VOX)";
    case HeaderlessKind::G723:
        return "G.723 ADPCM, " + std::to_string(in.g723Bits) + " bit codes";
    case HeaderlessKind::G726:
        return "G.726 ADPCM, " + std::to_string(in.g726Bits) + " bit codes";
    case HeaderlessKind::Raw:
        switch (in.rawCoding) {
        case RawCoding::Pcm:
            return "Raw PCM";
        case RawCoding::ALaw:
            return "Raw A-law";
        case RawCoding::ULaw:
            return "Raw u-law";
        case RawCoding::Gsm:
            return "Raw GSM 6.10";
        case RawCoding::ImaAdpcm:
            return "Raw IMA ADPCM";
        case RawCoding::MsAdpcm:
            return "Raw Microsoft ADPCM";
        }
        break;
    case HeaderlessKind::None:
        break;
    }
    // A RawCoding value outside the listed ones, or the None kind, ends here with the plain name.
    return "Raw";
}

} // namespace

MediaInfo readMediaInfo(const std::string& path, const HeaderlessInput& input, int streamIndex)
{
    MediaInfo info;
    const HeaderlessKind kind = headerlessKindOf(path);
    if (kind != HeaderlessKind::None) {
        const auto source = openAudioSource(path, input);
        // The zero check avoids dividing by a missing rate; 80000 frames at 8000 Hz give 10000 ms.
        info.lengthMs = source->sampleRate() > 0 ? source->totalFrames() * 1000 / source->sampleRate() : 0;
        info.properties =
            describe(headerlessName(kind, input), source->sampleRate(), source->channels(), 0, 0);
        return info;
    }

    quietFfmpegLog();
    requireFile(path);
    InputContextPtr fmt = openContainer(path, nullptr, nullptr);
    const int index = chooseAudioStream(fmt.get(), streamIndex);
    const AVStream* st = fmt->streams[index];
    const AVCodecParameters* par = st->codecpar;

    // The container's duration, in AV_TIME_BASE units, is preferred; the stream's, in its own time
    // base, serves only when the container has none, and the length stays 0 when neither is known.
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.lengthMs = av_rescale(fmt->duration, 1000, AV_TIME_BASE);
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.lengthMs = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});

    const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id);
    std::string codec = desc ? (desc->long_name ? desc->long_name : desc->name) : "Unknown";
    // The stream's stated raw sample width comes first, else the codec's fixed bits per sample;
    // when that is 0 too, describe leaves the bit count out.
    const int bits =
        par->bits_per_raw_sample > 0 ? par->bits_per_raw_sample : av_get_bits_per_sample(par->codec_id);
    const int64_t bitRate = par->bit_rate > 0 ? par->bit_rate : fmt->bit_rate;
    info.properties = describe(codec, par->sample_rate, par->ch_layout.nb_channels, bits, bitRate);

    // Containers keep tags on the file (ID3, ASF, RIFF INFO) or on the stream (Vorbis comments).
    const Tags tags = carriedTags(fmt->metadata, st->metadata);
    info.artist = tag(tags, "artist");
    info.album = tag(tags, "album");
    info.genre = tag(tags, "genre");
    std::string date = tag(tags, "date");
    // "year" is consulted only when "date" is missing or empty.
    if (date.empty())
        date = tag(tags, "year");
    info.year = leadingYear(date);

    // A file is listed only when its audio can be decoded, as a conversion will need.
    openDemuxedSource(std::move(fmt), index);
    return info;
}

} // namespace sabrelune::engine
