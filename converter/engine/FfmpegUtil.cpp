/*
 * Small helpers shared by the engine's FFmpeg code: they allocate frames and packets, turn
 * negative FFmpeg results into EngineFailure carrying FFmpeg's own text, build a default channel
 * layout for a count and lower FFmpeg's log level.
 */
#include "FfmpegUtil.h"

#include <mutex>

namespace sabrelune::engine {

FramePtr makeFrame()
{
    FramePtr f(av_frame_alloc());
    if (!f)
        throw EngineFailure(EngineCode::WriteFailed, "out of memory");
    return f;
}

PacketPtr makePacket()
{
    PacketPtr p(av_packet_alloc());
    if (!p)
        throw EngineFailure(EngineCode::WriteFailed, "out of memory");
    return p;
}

std::string avErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

int avCheck(int err, EngineCode code, const std::string& what)
{
    if (err < 0)
        throw EngineFailure(code, what + ": " + avErrorText(err));
    return err;
}

AVChannelLayout defaultLayout(int channels)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return layout;
}

void quietFfmpegLog()
{
    static std::once_flag once;
    // call_once changes the level a single time, even when several threads reach this at once.
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace sabrelune::engine
