#pragma once

#include "platform/Progress.h"

#include <QString>
#include <functional>
#include <vector>

// A Progress for tests: keeps what was shown and counts pumps. onPump runs at each pump, so a
// test can act "while the operation runs".
class RecordingProgress : public Progress
{
public:
    void setStatusText(const QString& text) override { statusTexts.push_back(text); }
    void setMaximum(int m) override
    {
        maximum = m;
        maxima.push_back(m);
    }
    void setPosition(int p) override { position = p; }
    void step(int by) override
    {
        position += by;
        ++steps;
    }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void pump() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }

    std::vector<QString> statusTexts;
    std::vector<int> maxima;
    int maximum = 0;
    int position = 0;
    int steps = 0;
    int pumps = 0;
    bool visible = false;
    std::function<void()> onPump;
};
