#pragma once

#include <QString>

// Progress of a long operation that runs on the user-interface thread. pump() processes pending
// events between steps, so windows stay live while the operation runs.
class Progress
{
public:
    virtual ~Progress() = default;

    virtual void setStatusText(const QString& text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void step(int by = 1) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void pump() = 0;
};

// A progress that shows nothing; pump() still processes pending events.
class SilentProgress : public Progress
{
public:
    void setStatusText(const QString&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void step(int) override {}
    void show() override {}
    void hide() override {}
    void pump() override;
};
