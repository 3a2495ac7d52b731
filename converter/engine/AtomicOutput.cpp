#include "AtomicOutput.h"

#include "FfmpegUtil.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace sabrelune::engine {

namespace {
constexpr int kAvioBufferSize = 64 * 1024;

// Writes through QSaveFile; on a short write, the system's reason ("No space left on device").
// QSaveFile keeps no text for a failed write, so the reason is taken from errno right after it.
std::optional<std::string> writeAll(QSaveFile& file, const char* data, int64_t size)
{
    errno = 0;
    if (file.write(data, size) == size)
        return std::nullopt;
    const int err = errno;
    return err != 0 ? std::generic_category().message(err) : file.errorString().toStdString();
}
} // namespace

AtomicOutput::AtomicOutput(const std::string& path) : m_file(QString::fromStdString(path))
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw EngineFailure(EngineCode::CannotCreate, m_file.errorString().toStdString());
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
    if (auto failure = writeAll(self->m_file, reinterpret_cast<const char*>(buf), size)) {
        self->m_failed = true;
        self->m_failure = std::move(*failure);
        return AVERROR(EIO);
    }
    return size;
}

int64_t AtomicOutput::seekTo(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<AtomicOutput*>(opaque);
    QSaveFile& f = self->m_file;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return f.size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += f.pos();
        break;
    case SEEK_END:
        offset += f.size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return f.seek(offset) ? offset : AVERROR(EIO);
}

void AtomicOutput::fail(const std::string& reason) const
{
    throw EngineFailure(EngineCode::WriteFailed,
                        "\"" + m_file.fileName().toStdString() + "\" cannot be written: " + reason);
}

void AtomicOutput::write(const void* data, int64_t size)
{
    if (size <= 0)
        return;
    if (auto failure = writeAll(m_file, static_cast<const char*>(data), size))
        fail(*failure);
}

void AtomicOutput::seek(int64_t pos)
{
    if (!m_file.seek(pos))
        fail(m_file.errorString().toStdString());
}

void AtomicOutput::raiseIfFailed() const
{
    if (m_failed)
        fail(m_failure);
}

void AtomicOutput::commit()
{
    if (m_avio)
        avio_flush(m_avio);
    raiseIfFailed();
    if (m_avio && m_avio->error < 0)
        fail(avErrorText(m_avio->error));
    if (!m_file.commit())
        fail(m_file.errorString().toStdString());
    m_committed = true;
}

} // namespace sabrelune::engine
