#pragma once

#include "app/UpdateClient.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <functional>

class Prompter;
class UpdateSession;

// The update check when the program starts: the first-start notification when it is due, then,
// with the start-up check on, a silent check that never holds the start up. It ends with
// finished(available) after at most TimeoutMs; failures are not reported, and neither is an update
// this user cannot install (only the status bar's label shows). Give it a client of its own, so
// that the update dialog's checks never meet it.
class UpdateStartupCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeoutMs = UpdateTimes::StartupCheckMs;

    UpdateStartupCheck(UpdateSession& session, UpdateClient& client, Prompter& prompter,
                       QObject* parent = nullptr);

    // Returns once the first-start page (shown through showFirstStartPage, modally) is closed and
    // the check, if any, has begun.
    void start(const std::function<void()>& showFirstStartPage);
    bool running() const { return running_; }

    void setTimeoutMs(int ms) { timer_.setInterval(ms); }

    // The status bar's text while an update is available.
    static QString labelText() { return QStringLiteral("Update Available"); }

signals:
    // The main window shows labelText() when available is true.
    void finished(bool available);

private:
    void end(bool available);

    UpdateSession& session_;
    UpdateClient& client_;
    Prompter& prompter_;
    QTimer timer_;
    bool running_ = false;
    QMetaObject::Connection checked_;
    QMetaObject::Connection failed_;
};
