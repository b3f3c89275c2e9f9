#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// The simulated drive for a test: started on a fresh pseudo-terminal, stopped at the end of the
// test. Its request log is read back to see what reached the drive and when.
class DriveSim
{
public:
    struct Event
    {
        double time = 0;  // seconds, monotonic clock
        QString kind;     // "REQ", "REP", "DROP", "ERR", "OTHER", "HANGUP"
        int function = 0; // REQ: function code
        int reg = 0;      // REQ: register
        int value = 0;    // REQ: value written or register count; REP: bytes sent; DROP: bytes ignored
    };

    DriveSim() = default;
    ~DriveSim();
    DriveSim(const DriveSim&) = delete;
    DriveSim& operator=(const DriveSim&) = delete;

    // Starts with a register map given as its text ("REG VALUE [rw|ro|moving]" lines) and further
    // options (faults, pacing). False when it did not come up.
    bool startWithMap(const QString& mapText, const QStringList& options = {});
    // Starts with any options (for example --database FILE --series NAME).
    bool start(const QStringList& options);
    void stop();
    // Holds the drive still, as if its cable were pulled: the port stays, nothing answers. Until
    // goOn() or stop().
    void fallSilent();
    void goOn();

    // The pseudo-terminal the master opens.
    QString path() const { return path_; }
    bool running() const { return process_.state() == QProcess::Running; }

    std::vector<Event> log() const;
    std::vector<Event> requests() const;

    static QString program();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString path_;
};
