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
    // Raises EngineFailure(CannotCreate) with the system's reason when the temporary file cannot be
    // made (missing folder, rights) or the destination's name cannot be made in its folder (too
    // long), so that a name that fails is known before anything is encoded.
    explicit AtomicOutput(const std::string& path);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Seekable FFmpeg I/O over the file; owned by this object.
    AVIOContext* avio();

    // Raise EngineFailure(WriteFailed) on a failing device, EngineFailure(NoSpace) on a full disk.
    void write(const void* data, int64_t size);
    void seek(int64_t pos);

    // The QIODevice behind, for libraries with callback I/O.
    QSaveFile& device() { return m_file; }

    // Raises EngineFailure(WriteFailed, or NoSpace on a full disk) when a write through avio()
    // failed, naming the file and the system's reason ("No space left on device"), which FFmpeg's
    // own error code does not keep.
    void raiseIfFailed() const;

    // Flushes, then renames the temporary file over the destination. Raises EngineFailure(WriteFailed
    // or NoSpace).
    void commit();

  private:
    QSaveFile m_file;
    AVIOContext* m_avio = nullptr;
    bool m_failed = false;
    int m_failureErrno = 0;
    std::string m_failure; // the system's reason of the failed write
    bool m_committed = false;

    [[noreturn]] void fail(const std::string& reason, int err) const;

    static int writePacket(void* opaque, uint8_t* buf, int size); // FFmpeg 5.1 passes a non-const buffer
    static int64_t seekTo(void* opaque, int64_t offset, int whence);
};

} // namespace sabrelune::engine
