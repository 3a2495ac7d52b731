#include "u_SingleInstance.h"

#include "FileNames.h"
#include "Prompter.h"
#include "TextFormat.h"
#include "u_LangManager.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char Ack = '\x06';
constexpr int MaxPayload = 1 << 20;

QString UserSuffix()
{
    return QStringLiteral("-%1").arg(::getuid());
}

} // namespace

TSingleInstance::TSingleInstance(const QString& stem, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    lockFile_ = QDir(dir).filePath(stem + UserSuffix() + QStringLiteral(".lock"));
    serverName_ = stem + UserSuffix();
}

TSingleInstance::~TSingleInstance()
{
    if (server_)
        server_->close();
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool TSingleInstance::TryLock()
{
    if (fd_ >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lockFile_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock to be had: better two windows than none
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool TSingleInstance::Listen(THandler handler)
{
    handler_ = std::move(handler);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a process
    // that is gone.
    QLocalServer::removeServer(serverName_);
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::Serve);
    return server_->listen(serverName_);
}

void TSingleInstance::Serve()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The socket goes once it is disconnected; only its own signals
        // (which it sends while it lives) ever reach it afterwards.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Receive(*socket); });
    }
}

void TSingleInstance::Receive(QLocalSocket& socket)
{
    if (socket.bytesAvailable() < 4)
        return;
    QByteArray head = socket.peek(4);
    QDataStream in(head);
    quint32 size = 0;
    in >> size;
    if (size > MaxPayload) {
        socket.abort();
        return;
    }
    if (socket.bytesAvailable() < qint64(4 + size))
        return;
    socket.read(4);
    const QByteArray payload = socket.read(size);
    QStringList files;
    for (const QByteArray& part : payload.split('\0'))
        if (!part.isEmpty())
            files << PathFromBytes(part);
    // Acknowledged before the files are opened: opening can wait on the user
    // (a box about a missing file), longer than the sender waits, and the
    // socket may be gone by then. The socket is not touched after this.
    socket.write(&Ack, 1);
    socket.flush();
    socket.disconnectFromServer();
    QTimer::singleShot(0, this, [this, files] {
        if (handler_)
            handler_(files);
    });
}

TSingleInstance::TSent TSingleInstance::Send(const QString& serverName, const QStringList& files, int retryMs,
                                             int answerMs)
{
    QByteArray payload;
    for (const QString& file : files)
        payload += PathToBytes(file) + '\0';
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << quint32(payload.size());
    message += payload;

    const QDeadlineTimer deadline(retryMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(500))
            break;
        if (deadline.hasExpired())
            return TSent::Undelivered;
        QThread::msleep(100);
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(5000))
        return TSent::Undelivered;
    // The running instance answers as soon as it has the files.
    const QDeadlineTimer answer(std::max(answerMs, 0));
    while (socket.bytesAvailable() < 1) {
        if (answer.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, answer.remainingTime()))))
            return TSent::Unanswered;
    }
    char byte = 0;
    return socket.read(&byte, 1) == 1 && byte == Ack ? TSent::Acknowledged : TSent::Unanswered;
}

QStringList AbsoluteArguments(const QStringList& arguments, const QString& folder)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        files << ResolvedFileName(arguments[i], folder);
    return files;
}

int HandOver(const QString& serverName, const QStringList& files, int retryMs, int answerMs)
{
    switch (TSingleInstance::Send(serverName, files, retryMs, answerMs)) {
    case TSingleInstance::TSent::Acknowledged:
        return 0;
    case TSingleInstance::TSent::Unanswered:
        // What was sent waits in the running instance's socket: it comes to
        // the front and opens the files when it runs again.
        ShowLangBox(PromptKind::Warning,
                    FormatText(LangText("IDS_301"), {qlonglong((answerMs + 999) / 1000)}));
        return 1;
    case TSingleInstance::TSent::Undelivered:
        break;
    }
    ShowLangBox(PromptKind::Error, LangText("IDS_300"));
    return 1;
}
