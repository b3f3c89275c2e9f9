#include "app/windows/ProgramTermination.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace {

// How often a window has been asked to close since it was shown, kept on the window itself.
constexpr const char* AttemptsProperty = "terminationCloseAttempts";

// Closes the window as Escape would; a window that stays after that is left to close itself.
void askToClose(QWidget* window, int attempt)
{
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        if (attempt == 0) {
            // The box's own Escape answer (Abort for "Save active project?", never a discarding No).
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &escape);
        } else if (attempt == 1) {
            box->reject(); // a box without an Escape answer
        }
        return;
    }
    if (attempt > 0)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

ProgramTermination::ProgramTermination(Steps steps, QObject* parent)
    : QObject(parent), steps_(std::move(steps))
{
    timer_ = new QTimer(this);
    timer_->setInterval(20);
    connect(timer_, &QTimer::timeout, this, &ProgramTermination::closeNext);
}

void ProgramTermination::request()
{
    if (requested_)
        return;
    requested_ = true;
    // Before any dialog is answered: an answer may replace or close the project.
    if (steps_.keepWork)
        keptIn_ = steps_.keepWork();
    timer_->start();
    closeNext();
}

void ProgramTermination::closeNext()
{
    if (finished_)
        return;
    // A menu grabs the input above every window, and may run its own event loop.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        finish();
        return;
    }
    // Counted before asking: answering may open a box, and the next step runs inside its loop.
    const int attempt = modal->property(AttemptsProperty).toInt();
    modal->setProperty(AttemptsProperty, attempt + 1);
    modal->installEventFilter(this);
    askToClose(modal, attempt);
}

bool ProgramTermination::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog shown again (the same error dialog for the next failure) is asked afresh.
    if (event->type() == QEvent::Hide)
        watched->setProperty(AttemptsProperty, QVariant());
    return false;
}

void ProgramTermination::finish()
{
    finished_ = true;
    timer_->stop();
    if (steps_.keepWork) {
        const QString again = steps_.keepWork();
        if (!again.isEmpty())
            keptIn_ = again;
    }
    if (!keptIn_.isEmpty())
        qWarning().noquote()
            << QStringLiteral("Ended on request; the modified project was kept in \"%1\".").arg(keptIn_);
    if (steps_.finish)
        steps_.finish(keptIn_);
}
