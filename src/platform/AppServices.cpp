/*
 * Holds the program-wide Prompter, with a refusing one as the fallback until SetAppPrompter
 * installs another; passing null returns to the fallback.
 */
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QCoreApplication>

namespace {

// Until the program installs its message boxes, questions get their safest answer.
class RefusingPrompter : public Prompter
{
public:
    Button ask(Kind, const QString&, Buttons buttons, const QString&) override
    {
        // The first of these that the caller offered wins, so Yes|No gives No; if none is offered
        // the result is NoButton.
        for (Button b : {Cancel, No, Abort, Ok})
            if (buttons.testFlag(b))
                return b;
        return NoButton;
    }
};

RefusingPrompter refusingPrompter;
Prompter* appPrompter = nullptr;

} // namespace

Prompter& AppPrompter()
{
    return appPrompter ? *appPrompter : refusingPrompter;
}

void SetAppPrompter(Prompter* prompter)
{
    appPrompter = prompter;
}

void SilentProgress::pump()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
