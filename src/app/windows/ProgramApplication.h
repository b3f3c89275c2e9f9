#pragma once

#include <QApplication>
#include <functional>

// The program's application object. An exception must not cross Qt's event loop: one that
// reaches it is caught here and ends the program at once, after a box that says so.
class ProgramApplication : public QApplication
{
    Q_OBJECT

public:
    ProgramApplication(int& argc, char** argv);

    // What happens to an exception that reached the event loop (the program's handler shows the
    // box and ends the process; tests record it).
    using ExceptionHandler = std::function<void(const QString& message)>;
    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs deliver; an exception it throws goes to handler instead (false is returned then).
    static bool deliverCatching(const std::function<bool()>& deliver, const ExceptionHandler& handler);

private:
    ExceptionHandler handler_;
};
