#pragma once

#include "datamodel/StatusWindow.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class DatabaseProgressWindow;

// Shows script progress on the database window. It pops up over the main window, or over the
// single-parameter editor while that is open, so it stays in front of the window that started the
// change.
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
