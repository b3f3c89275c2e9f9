#pragma once

#include "platform/DocumentOpener.h"

#include <QUrl>
#include <vector>

// A DocumentOpener for tests: the address checks are the program's own; instead of starting the
// desktop's opener it keeps every accepted target and answers as told.
class RecordingDocumentOpener : public DocumentOpener
{
public:
    std::vector<QUrl> launched;
    bool starts = true; // what launching reports

protected:
    bool launch(const QUrl& target) override
    {
        launched.push_back(target);
        return starts;
    }
};
