/*
 * Runs one start-up update check through the given client. start() may show the first-start page,
 * then connects to the client's result and failure signals, arms a single-shot timeout and asks
 * for a check. A result, a failure or the timeout, whichever comes first, ends in end(), which
 * records the outcome in the session and emits finished.
 */
#include "app/UpdateStartupCheck.h"

#include "app/AutoUpdateSettings.h"
#include "app/UpdateClient.h"
#include "app/UpdateSession.h"
#include "platform/Prompter.h"

UpdateStartupCheck::UpdateStartupCheck(UpdateSession& session, UpdateClient& client, Prompter& prompter,
                                       QObject* parent)
    : QObject(parent), session_(session), client_(client), prompter_(prompter)
{
    timer_.setSingleShot(true);
    timer_.setInterval(TimeoutMs);
    // On timeout the client's request is cancelled, and the check ends as if no update had been
    // found.
    connect(&timer_, &QTimer::timeout, this, [this] {
        client_.cancel();
        end(false);
    });
}

void UpdateStartupCheck::start(const std::function<void()>& showFirstStartPage)
{
    if (running_)
        return;
    if (!session_.Update_Initialized) {
        prompter_.error(QStringLiteral("Automatic Update Not Initialized!"));
        emit finished(false);
        return;
    }
    if (session_.settings().First_Start && showFirstStartPage)
        showFirstStartPage();
    if (!session_.settings().Check_On_Startup) {
        emit finished(false);
        return;
    }
    running_ = true;
    checked_ = connect(&client_, &UpdateClient::checked, this, [this](bool available) { end(available); });
    failed_ = connect(&client_, &UpdateClient::failed, this, [this] { end(false); });
    // The timer is armed before check(), so a result that arrives while check() is still running
    // also stops it.
    timer_.start();
    client_.configure(session_.Transfer_Settings());
    client_.check();
}

void UpdateStartupCheck::end(bool available)
{
    // The running_ guard makes end() take effect once. After it, the connections are gone and the
    // timer is stopped, so a late result cannot record a second outcome.
    if (!running_)
        return;
    running_ = false;
    timer_.stop();
    disconnect(checked_);
    disconnect(failed_);
    session_.Update_Available = available;
    // The blocker text is only kept with an update; without one it is cleared.
    session_.Install_Blocker = available ? client_.installBlocker() : QString();
    emit finished(available);
}
