/*
 * Shows a modal QMessageBox for Prompter::ask and maps the answer back. The kind picks the icon,
 * and the caption falls back to the one given at construction. The box is parented to
 * CurrentDialogOwner and made to stay on top when that window does. The pairs table turns the
 * requested buttons into standard buttons and turns the pressed one back again.
 */
#include "platform/windows/MessageBoxPrompter.h"

#include "platform/windows/DialogOwner.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

MessageBoxPrompter::MessageBoxPrompter(QString defaultCaption) : caption_(std::move(defaultCaption)) {}

Prompter::Button MessageBoxPrompter::ask(Kind kind, const QString& text, Buttons buttons,
                                         const QString& caption)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Confirmation:
        icon = QMessageBox::Question;
        break;
    default:
        break;
    }
    // Over the window in front (a progress window that stays on top, a modal window), never under it.
    QWidget* parent = CurrentDialogOwner();
    QMessageBox box(icon, caption.isEmpty() ? caption_ : caption,
                    QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), QMessageBox::NoButton,
                    parent);
    if (parent && parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    struct Pair
    {
        Button ours;
        QMessageBox::StandardButton theirs;
    };
    const Pair pairs[] = {{Ok, QMessageBox::Ok},        {Cancel, QMessageBox::Cancel},
                          {Yes, QMessageBox::Yes},      {No, QMessageBox::No},
                          {Abort, QMessageBox::Abort},  {Retry, QMessageBox::Retry},
                          {Ignore, QMessageBox::Ignore}};
    for (const Pair& p : pairs)
        if (buttons.testFlag(p.ours))
            box.addButton(p.theirs);
    // With no known button requested, the box gets Ok so it can still be closed, and that Ok comes
    // back if pressed.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    // Escape or the frame may leave no clicked button, which maps to NoButton and matches no pair.
    // In that case a Yes|No box closed by the frame answers No.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Pair& p : pairs)
        if (p.theirs == pressed)
            return p.ours;
    // Closed by Escape or the frame: the box's cancelling answer.
    for (Button b : {Cancel, No, Abort, Ok})
        if (buttons.testFlag(b))
            return b;
    // Reached when none of Cancel, No, Abort or Ok was requested, for example Yes alone closed by
    // the frame, or nothing requested and the box closed without its Ok.
    return NoButton;
}
