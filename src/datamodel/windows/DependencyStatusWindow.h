#pragma once

#include "datamodel/StatusWindow.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class DatabaseProgressWindow;

// The drive database window as the progress window of dependency processing. Its popup parent is
// the main window, or the single-parameter edit dialog while that dialog is visible, so the window
// stays over the dialog the change came from.
class DependencyStatusWindow : public StatusWindow
{
public:
    // editDialog gives the single-parameter edit dialog, or nullptr while there is none.
    DependencyStatusWindow(DatabaseProgressWindow& window, QWidget* mainWindow,
                           std::function<QWidget*()> editDialog = {});

    void setStatusText(const QString& text) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void step(int by) override;
    void show() override;
    void hide() override;
    void pump() override;
    bool isVisible() const override;
    QString statusText() const override;
    void setPopupParent(PopupParent parent) override;

private:
    DatabaseProgressWindow& window_;
    QPointer<QWidget> mainWindow_;
    std::function<QWidget*()> editDialog_;
};
