#include "platform/windows/DialogOwner.h"

#include <QApplication>
#include <QWidget>

namespace {

bool staysOnTop(const QWidget* w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

QWidget* CurrentDialogOwner(const QWidget* except)
{
    // A window kept on top covers every other window, the modal one included.
    QWidget* onTop = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && staysOnTop(w) && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup)
            onTop = w;
    if (onTop)
        return onTop;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != except)
        return modal;
    QWidget* active = QApplication::activeWindow();
    return active != except ? active : nullptr;
}

DialogAboveOwner::DialogAboveOwner(QWidget& dialog)
    : dialog_(dialog), parent_(dialog.parentWidget()), flags_(dialog.windowFlags())
{
    QWidget* owner = CurrentDialogOwner(&dialog);
    if (!owner || owner == parent_.data())
        return;
    // A window is never made a child of one of its own children.
    for (QWidget* w = owner; w; w = w->parentWidget())
        if (w == &dialog)
            return;
    dialog.setParent(owner, flags_ | (staysOnTop(owner) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    moved_ = true;
}

DialogAboveOwner::~DialogAboveOwner()
{
    if (!moved_)
        return;
    // Back where it lives, so that it is never taken down with a window it only stood over.
    dialog_.setParent(parent_.data(), flags_);
}
