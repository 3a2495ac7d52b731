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

    // How long a later start waits for the running instance to acknowledge
    // what it was sent. An instance that runs its event loop answers within
    // milliseconds (before it opens anything); the longest stretch its loop
    // is held up by its own work is reading or writing a very large diagram
    // (3-4 s for 10,000 rungs), so 10 s leaves room for that on a busy
    // machine while the user learns soon that the window is not answering.
    static constexpr int AnswerMs = 10000;

    enum class TSent {
        Acknowledged, // the running instance has the files
        Unanswered,   // delivered to its socket, but it has not answered (yet)
        Undelivered,  // no running instance could be reached
    };

    // Sends the files to the running instance, trying to connect until
    // retryMs have passed (it may still be starting), and waits up to
    // answerMs for its acknowledgement, which comes as soon as it has the
    // files (it opens them afterwards). Files delivered but unanswered stay
    // in its socket: it takes them as soon as it runs again.
    static TSent Send(const QString& serverName, const QStringList& files, int retryMs = 5000,
                      int answerMs = AnswerMs);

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
// answer, tells the user in a box what becomes of them (in the language of
// the language module). The exit code of the later start.
int HandOver(const QString& serverName, const QStringList& files, int retryMs = 5000,
             int answerMs = TSingleInstance::AnswerMs);

// The arguments after the program's own name, each resolved against folder
// (the sender's working folder) as a first start resolves its own
// (ResolvedFileName), so the running instance opens the files that were
// meant. Names go over byte for byte (PathToBytes), so a name that is not
// UTF-8 arrives whole.
QStringList AbsoluteArguments(const QStringList& arguments, const QString& folder);
