/*
 * Reads a file's bytes for the tests, giving empty bytes when it cannot be opened, and writes
 * them, failing the test when it cannot.
 */
#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}
