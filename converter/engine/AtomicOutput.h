#pragma once

#include <QSaveFile>

#include <cstdint>
#include <string>

struct AVIOContext;

namespace sabrelune::engine {

// An output file written under a temporary name in its destination folder and renamed over the
// destination only by commit(). Destroyed without commit, it removes the temporary file and leaves
// any existing destination untouched.
class AtomicOutput
{
public:
    // Raises EngineFailure(CannotCreate) when the temporary file cannot be made (missing folder, rights).
    explicit AtomicOutput(const std::string& path);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Seekable FFmpeg I/O over the file; owned by this object.
    AVIOContext* avio();

    // Raise EngineFailure(WriteFailed) on a failing device.
    void write(const void* data, int64_t size);
    void seek(int64_t pos);

    // The QIODevice behind, for libraries with callback I/O.
    QSaveFile& device() { return m_file; }

    // Flushes, then renames the temporary file over the destination. Raises EngineFailure(WriteFailed).
    void commit();

private:
    QSaveFile m_file;
    AVIOContext* m_avio = nullptr;
    bool m_failed = false;
    bool m_committed = false;

    static int writePacket(void* opaque, uint8_t* buf, int size); // FFmpeg 5.1 passes a non-const buffer
    static int64_t seekTo(void* opaque, int64_t offset, int whence);
};

} // namespace sabrelune::engine
