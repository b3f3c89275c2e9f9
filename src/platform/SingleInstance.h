#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per user. The first start holds a lock file in a private folder of the user
// and listens on a local socket beside it; a later start finds the lock held by a live process,
// hands its command line over through the socket and ends without a window. The folder is the
// user's own (mode 0700), so no other user can reach the socket or plant one in its place.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        First,  // this process runs the program
        Second, // another live process does; hand the arguments over and end
    };

    // The most a hand-over may carry; longer texts are refused by both sides.
    static constexpr qsizetype MaxHandOverBytes = 64 * 1024;

    // folder: the private runtime folder (created with mode 0700 when missing).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or finds it held by a live instance. Any other failure (no folder, a lock
    // that cannot be written, a server that cannot listen) starts the program normally: a start
    // is never lost to a broken lock.
    Role start();

    // In a second instance: sends the text and waits for the running program to acknowledge it.
    bool handOver(const QString& text, int timeoutMs = 5000);

    // The arguments joined with single blanks, made absolute against the folder the program was
    // started in ("" for no arguments).
    static QString joinArguments(const QStringList& arguments, const QString& workingFolder);

    // The user's private runtime folder for the program.
    static QString defaultFolder();

    QString socketPath() const { return folder_ + QStringLiteral("/corvanel.socket"); }
    QString lockPath() const { return folder_ + QStringLiteral("/corvanel.lock"); }

signals:
    // A later start's text has arrived (already acknowledged to it).
    void received(const QString& text);

private:
    void readFrom(QLocalSocket* socket);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
