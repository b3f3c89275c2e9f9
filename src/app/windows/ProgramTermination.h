#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QTimer;

// Ends the program on a termination request (SIGTERM, SIGINT) without waiting for anyone: the
// user's work is kept first, then every open dialog and menu is closed, innermost first and one at
// a time, the way Escape closes it (a message box gives its Escape answer, a dialog is rejected),
// so that each nested event loop unwinds through its own code before the next window goes. Dialogs
// that such an answer opens are closed in turn; a window that refuses to close (a transfer that is
// finishing) is asked once and waited for. When none is left, the program finishes.
class ProgramTermination : public QObject
{
    Q_OBJECT

public:
    struct Steps
    {
        // Keeps the open project if it is modified; the file it is kept in, or empty. Called once at
        // the request and again at the finish (the work may have changed while dialogs closed).
        std::function<QString()> keepWork;
        // Ends the program without a question; keptIn is the file the work was kept in, or empty.
        std::function<void(const QString& keptIn)> finish;
    };

    explicit ProgramTermination(Steps steps, QObject* parent = nullptr);

    // A later request while one is under way changes nothing.
    void request();
    bool requested() const { return requested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeNext();
    void finish();

    Steps steps_;
    QTimer* timer_ = nullptr;
    QString keptIn_;
    bool requested_ = false;
    bool finished_ = false;
};
