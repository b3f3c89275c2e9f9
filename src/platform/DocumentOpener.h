#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The one way the program opens documents and addresses outside itself (help, PDF manuals, web
// pages, mail). Only http, https and mailto addresses and existing local files are accepted, so an
// address taken from a database or a project can never start a program or reach another scheme.
//
// The desktop's opener may fail only after it has started (no program for the document); the
// program learns that later, from the event loop, and never waits for it.
class DocumentOpener
{
public:
    // Told why an accepted target could not be opened.
    using Failure = std::function<void(const QString& reason)>;
    // Told which target could not be opened, and why, where the caller gave no Failure of its own.
    using FailureReport = std::function<void(const QUrl& target, const QString& reason)>;

    virtual ~DocumentOpener() = default;

    // Opens the address with the desktop's own opener. False when the address is refused or the
    // opener could not be started. Every failure of an accepted target, at once or once the opener
    // has ended, goes to `failed`, or without it to the report (setFailureReport), exactly once.
    bool open(const QString& address, Failure failed = {});

    void setFailureReport(FailureReport report) { report_ = std::move(report); }

    // The address as it is handed to the opener: an http, https or mailto URL, or a file URL of an
    // existing local file (given as an absolute path or as a file URL). Nothing when refused.
    static std::optional<QUrl> acceptedTarget(const QString& address);

protected:
    // Starts the opener for an accepted target; true when it started. A launch that learns later
    // that the opener failed calls `failed` then (from the event loop); one that could not start
    // returns false and leaves the report to open().
    virtual bool launch(const QUrl& target, const Failure& failed) = 0;

private:
    FailureReport report_;
};

// Starts the desktop's opener as a program of its own (no command shell in between) and watches
// it until it ends: a failure to start or a failing exit is reported.
class DesktopDocumentOpener : public DocumentOpener
{
public:
    DesktopDocumentOpener();
    ~DesktopDocumentOpener() override;

    // How many openers have not ended yet.
    int running() const;

protected:
    bool launch(const QUrl& target, const Failure& failed) override;

private:
    // Parent of the openers still running; ended with the program, without reporting.
    QObject running_;
};
