#pragma once

#include "EngineFailure.h"

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace sabrelune::engine {

// Owning handles for the FFmpeg objects, each freed by its own function.
struct AvFormatInputDeleter
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct AvFormatOutputDeleter
{
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
struct AvCodecContextDeleter
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct AvFrameDeleter
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct AvPacketDeleter
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter
{
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct AudioFifoDeleter
{
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct AvDictionaryDeleter
{
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, AvFormatInputDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, AvFormatOutputDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, AvCodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, AvFrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, AvPacketDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

FramePtr makeFrame();
PacketPtr makePacket();

// FFmpeg's own text for an AVERROR code.
std::string avErrorText(int err);

// Raises EngineFailure(code, what + FFmpeg's text) when err is negative; returns err otherwise.
int avCheck(int err, EngineCode code, const std::string& what);

// The usual layout for a channel count (mono, stereo, ...), or an unspecified order for odd counts.
AVChannelLayout defaultLayout(int channels);

// Keeps FFmpeg's own log quiet below errors, so the engine's callers see only what it reports.
void quietFfmpegLog();

} // namespace sabrelune::engine
