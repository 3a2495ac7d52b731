#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// One running Kolvane per user. The first instance holds an exclusive lock
// on a file in the user's runtime folder (the kernel releases it when the
// process ends, even after a crash) and listens on a local socket under a
// per-user name. A later start hands its files over through that socket and
// waits until the running instance has opened them.
class TSingleInstance final : public QObject
{
    Q_OBJECT
public:
    // The files handed over; called on the main thread of the first instance.
    using THandler = std::function<void(const QStringList& files)>;

    // stem names the lock file and the socket; folder is where the lock file
    // lies (empty: the user's runtime folder).
    explicit TSingleInstance(const QString& stem = QStringLiteral("Tessalvorn"), const QString& folder = {});
    ~TSingleInstance() override;

    // Takes the lock; true when this is the first instance.
    bool TryLock();
    // Starts listening (first instance only); false when it cannot.
    bool Listen(THandler handler);

    QString LockFileName() const { return lockFile_; }
    QString ServerName() const { return serverName_; }

    // Sends the files to the running instance, trying to connect until
    // retryMs have passed (it may still be starting), and waits for its
    // acknowledgement, which comes as soon as it has the files (it opens them
    // afterwards); false when none came.
    static bool Send(const QString& serverName, const QStringList& files, int retryMs = 5000);

private:
    void Serve();
    // A whole hand-over read from the socket: acknowledged at once, handed
    // to the handler from the event loop.
    void Receive(QLocalSocket& socket);

    QString lockFile_;
    QString serverName_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
    THandler handler_;
};

// A later start: hands the files to the running instance; when it does not
// answer, tells the user so in a box. The exit code of the later start.
int HandOver(const QString& serverName, const QStringList& files, int retryMs = 5000);

// The arguments after the program's own name, each made absolute against
// folder (the sender's working folder), so the running instance opens the
// files that were meant.
QStringList AbsoluteArguments(const QStringList& arguments, const QString& folder);
