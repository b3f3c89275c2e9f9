/*
 * Routes every event delivery through deliverCatching, so that an exception thrown while handling
 * it goes to the installed handler instead of crossing Qt's event loop.
 */
#include "app/windows/ProgramApplication.h"

#include <exception>

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverCatching([&] { return QApplication::notify(receiver, event); }, handler_);
}

bool ProgramApplication::deliverCatching(const std::function<bool()>& deliver,
                                         const ExceptionHandler& handler)
{
    try {
        return deliver();
    } catch (const std::exception& e) {
        if (handler)
            handler(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (handler)
            handler(QStringLiteral("Unknown exception"));
    }
    // Reached only after a caught exception, whether or not a handler is set.
    return false;
}
