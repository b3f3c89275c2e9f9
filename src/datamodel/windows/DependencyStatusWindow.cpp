/*
 * Adapts the shared DatabaseProgressWindow to StatusWindow. Each Progress call is forwarded
 * unchanged, and setPopupParent chooses between the main window and an edit dialog obtained from a
 * callback.
 */
#include "datamodel/windows/DependencyStatusWindow.h"

#include "datamodel/windows/DatabaseProgressWindow.h"

#include <QLabel>

DependencyStatusWindow::DependencyStatusWindow(DatabaseProgressWindow& window, QWidget* mainWindow,
                                               std::function<QWidget*()> editDialog)
    : window_(window), mainWindow_(mainWindow), editDialog_(std::move(editDialog))
{}

void DependencyStatusWindow::setStatusText(const QString& text)
{
    window_.setStatusText(text);
}

void DependencyStatusWindow::setMaximum(int maximum)
{
    window_.setMaximum(maximum);
}

void DependencyStatusWindow::setPosition(int position)
{
    window_.setPosition(position);
}

void DependencyStatusWindow::step(int by)
{
    window_.step(by);
}

void DependencyStatusWindow::show()
{
    window_.show();
}

void DependencyStatusWindow::hide()
{
    window_.hide();
}

void DependencyStatusWindow::pump()
{
    window_.pump();
}

bool DependencyStatusWindow::isVisible() const
{
    return window_.isVisible();
}

QString DependencyStatusWindow::statusText() const
{
    // The text is read straight from the label, so it is whatever the last setStatusText wrote.
    return window_.StatusLabel->text();
}

void DependencyStatusWindow::setPopupParent(PopupParent parent)
{
    // An empty callback, a null dialog or a hidden dialog all fall back to the main window.
    QWidget* edit = editDialog_ ? editDialog_() : nullptr;
    if (parent == PopupParent::EditDialogIfVisible && edit && edit->isVisible())
        window_.setPopupParent(edit);
    else
        window_.setPopupParent(mainWindow_);
}
