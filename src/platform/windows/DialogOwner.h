#pragma once

#include <QPointer>
#include <Qt>

class QWidget;

// The window a message or a question must stand over at this moment, so that nothing the program
// shows covers it: a progress window that stays on top (the transfer window, the status window of
// long steps), else the modal window, else the active window. Null when there is none. `except`
// is never chosen (the dialog that is about to show).
QWidget* CurrentDialogOwner(const QWidget* except = nullptr);

// For one showing, makes the dialog a child of the current owner, above it also when the owner
// stays on top; the dialog's own parent and flags come back when the guard ends.
class DialogAboveOwner
{
public:
    explicit DialogAboveOwner(QWidget& dialog);
    ~DialogAboveOwner();
    DialogAboveOwner(const DialogAboveOwner&) = delete;
    DialogAboveOwner& operator=(const DialogAboveOwner&) = delete;

private:
    QWidget& dialog_;
    QPointer<QWidget> parent_;
    Qt::WindowFlags flags_;
    bool moved_ = false;
};
