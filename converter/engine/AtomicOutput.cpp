#include "AtomicOutput.h"

#include "FfmpegUtil.h"

namespace sabrelune::engine {

namespace {
constexpr int kAvioBufferSize = 64 * 1024;
}

AtomicOutput::AtomicOutput(const std::string& path) : m_file(QString::fromStdString(path))
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw EngineFailure(EngineCode::CannotCreate, path + ": " + m_file.errorString().toStdString());
}

AtomicOutput::~AtomicOutput()
{
    if (m_avio) {
        av_freep(&m_avio->buffer);
        avio_context_free(&m_avio);
    }
    if (!m_committed)
        m_file.cancelWriting(); // the temporary file goes, the destination stays as it was
}

AVIOContext* AtomicOutput::avio()
{
    if (!m_avio) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kAvioBufferSize));
        if (!buffer)
            throw EngineFailure(EngineCode::WriteFailed, "out of memory");
        m_avio = avio_alloc_context(buffer, kAvioBufferSize, 1, this, nullptr, &AtomicOutput::writePacket,
                                    &AtomicOutput::seekTo);
        if (!m_avio) {
            av_free(buffer);
            throw EngineFailure(EngineCode::WriteFailed, "out of memory");
        }
        m_avio->seekable = AVIO_SEEKABLE_NORMAL;
    }
    return m_avio;
}

int AtomicOutput::writePacket(void* opaque, uint8_t* buf, int size)
{
    auto* self = static_cast<AtomicOutput*>(opaque);
    if (self->m_file.write(reinterpret_cast<const char*>(buf), size) != size) {
        self->m_failed = true;
        return AVERROR(EIO);
    }
    return size;
}

int64_t AtomicOutput::seekTo(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<AtomicOutput*>(opaque);
    QSaveFile& f = self->m_file;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return f.size();
    case SEEK_SET: break;
    case SEEK_CUR: offset += f.pos(); break;
    case SEEK_END: offset += f.size(); break;
    default: return AVERROR(EINVAL);
    }
    return f.seek(offset) ? offset : AVERROR(EIO);
}

void AtomicOutput::write(const void* data, int64_t size)
{
    if (size > 0 && m_file.write(static_cast<const char*>(data), size) != size)
        throw EngineFailure(EngineCode::WriteFailed, "writing failed: " + m_file.errorString().toStdString());
}

void AtomicOutput::seek(int64_t pos)
{
    if (!m_file.seek(pos))
        throw EngineFailure(EngineCode::WriteFailed, "seeking failed: " + m_file.errorString().toStdString());
}

void AtomicOutput::commit()
{
    if (m_avio)
        avio_flush(m_avio);
    if (m_failed || (m_avio && m_avio->error < 0))
        throw EngineFailure(EngineCode::WriteFailed, "writing failed: " + m_file.errorString().toStdString());
    if (!m_file.commit())
        throw EngineFailure(EngineCode::WriteFailed, "saving failed: " + m_file.errorString().toStdString());
    m_committed = true;
}

} // namespace sabrelune::engine
