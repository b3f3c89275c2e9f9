#pragma once

#include "platform/DocumentOpener.h"

#include <QUrl>
#include <vector>

// A DocumentOpener for tests: the address checks are the program's own; instead of starting the
// desktop's opener it keeps every accepted target and answers as told. An opener that started
// may be made to fail afterwards, as the desktop's does when it finds no program for a document.
class RecordingDocumentOpener : public DocumentOpener
{
public:
    std::vector<QUrl> launched;
    bool starts = true; // what launching reports

    // The openers started and not yet ended fail now, with the reason given.
    void failStarted(const QString& reason)
    {
        const std::vector<Failure> started = std::move(started_);
        started_.clear();
        for (const Failure& failed : started)
            failed(reason);
    }

protected:
    bool launch(const QUrl& target, const Failure& failed) override
    {
        launched.push_back(target);
        if (starts)
            started_.push_back(failed);
        return starts;
    }

private:
    std::vector<Failure> started_;
};
