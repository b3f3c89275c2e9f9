#pragma once

#include "platform/Progress.h"

#include <QString>

// The drive database window as the progress window of dependency processing. Its popup parent is
// the main window, except while dependency processing runs under the single-parameter edit dialog.
class StatusWindow : public Progress
{
public:
    enum class PopupParent
    {
        MainWindow,
        EditDialogIfVisible, // the edit dialog when it is visible, else the main window
    };

    virtual bool isVisible() const = 0;
    virtual QString statusText() const = 0;
    virtual void setPopupParent(PopupParent parent) = 0;
};
