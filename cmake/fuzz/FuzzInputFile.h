#pragma once
// What the harnesses whose reader takes a path share: a file of their own in
// the temporary folder, rewritten with each input.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// `pattern` holds one %1, which becomes the process id, so harnesses run at
// the same time never share a file.
inline QString FuzzTempPath(const QString& pattern)
{
    return QDir::temp().filePath(pattern.arg(QCoreApplication::applicationPid()));
}

// A file that cannot be written stops the run: every later input would be
// tried against a stale file.
inline void WriteFuzzInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}
