#pragma once

#include "platform/Prompter.h"

class QWidget;

// The program's message boxes: the system's texts in the desktop's standard boxes, over the
// window that is active when they show.
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QString defaultCaption);

    Button ask(Kind kind, const QString& text, Buttons buttons, const QString& caption = {}) override;

private:
    QString caption_;
};
