#include "AtomicOutput.h"

#include "FfmpegUtil.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace sabrelune::engine {

namespace {
constexpr int kAvioBufferSize = 64 * 1024;

struct WriteFailure
{
    int err = 0;        // errno, 0 when the system gave none
    std::string reason; // the system's words
};

// Writes through QSaveFile; on a short write, the system's reason ("No space left on device").
// QSaveFile keeps no text for a failed write, so the reason is taken from errno right after it.
std::optional<WriteFailure> writeAll(QSaveFile& file, const char* data, int64_t size)
{
    errno = 0;
    if (file.write(data, size) == size)
        return std::nullopt;
    const int err = errno;
    return WriteFailure{err,
                        err != 0 ? std::generic_category().message(err) : file.errorString().toStdString()};
}

// A full disk or quota fails every output written there, not just this one.
EngineCode codeOfWriteError(int err)
{
    return err == ENOSPC || err == EDQUOT ? EngineCode::NoSpace : EngineCode::WriteFailed;
}

// QSaveFile writes into an unnamed file on Linux and gives it its name only on commit, so a name
// the folder cannot hold would fail only once the whole file is encoded. The system's limits on
// one name and on a whole path are checked before anything is written.
void checkNameFits(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax < 0)
        nameMax = NAME_MAX;
    long pathMax = ::pathconf(folder.c_str(), _PC_PATH_MAX);
    if (pathMax < 0)
        pathMax = PATH_MAX;
    if (nameLength > size_t(nameMax) || path.size() >= size_t(pathMax))
        throw EngineFailure(EngineCode::CannotCreate, std::generic_category().message(ENAMETOOLONG));
}
} // namespace

AtomicOutput::AtomicOutput(const std::string& path) : m_file(QString::fromStdString(path))
{
    checkNameFits(path);
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly)) {
        const int err = errno;
        throw EngineFailure(codeOfWriteError(err) == EngineCode::NoSpace ? EngineCode::NoSpace
                                                                         : EngineCode::CannotCreate,
                            m_file.errorString().toStdString());
    }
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
        self->m_failureErrno = failure->err;
        self->m_failure = std::move(failure->reason);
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

void AtomicOutput::fail(const std::string& reason, int err) const
{
    throw EngineFailure(codeOfWriteError(err),
                        "\"" + m_file.fileName().toStdString() + "\" cannot be written: " + reason);
}

void AtomicOutput::write(const void* data, int64_t size)
{
    if (size <= 0)
        return;
    if (auto failure = writeAll(m_file, static_cast<const char*>(data), size))
        fail(failure->reason, failure->err);
}

void AtomicOutput::seek(int64_t pos)
{
    errno = 0;
    if (!m_file.seek(pos)) {
        const int err = errno;
        fail(m_file.errorString().toStdString(), err);
    }
}

void AtomicOutput::raiseIfFailed() const
{
    if (m_failed)
        fail(m_failure, m_failureErrno);
}

void AtomicOutput::commit()
{
    if (m_avio)
        avio_flush(m_avio);
    raiseIfFailed();
    if (m_avio && m_avio->error < 0)
        fail(avErrorText(m_avio->error), AVUNERROR(m_avio->error));
    errno = 0;
    if (!m_file.commit()) {
        const int err = errno;
        fail(m_file.errorString().toStdString(), err);
    }
    m_committed = true;
}

} // namespace sabrelune::engine
