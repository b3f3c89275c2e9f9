#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The one way the program opens documents and addresses outside itself (help, PDF manuals, web
// pages, mail). Only http, https and mailto addresses and existing local files are accepted, so an
// address taken from a database or a project can never start a program or reach another scheme.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;

    // Opens the address with the desktop's own opener. False when the address is refused or the
    // opener could not be started.
    bool open(const QString& address);

    // The address as it is handed to the opener: an http, https or mailto URL, or a file URL of an
    // existing local file (given as an absolute path or as a file URL). Nothing when refused.
    static std::optional<QUrl> acceptedTarget(const QString& address);

protected:
    // Starts the opener for an accepted target; true when it started.
    virtual bool launch(const QUrl& target) = 0;
};

// Starts the desktop's opener as a program of its own (no command shell in between).
class DesktopDocumentOpener : public DocumentOpener
{
protected:
    bool launch(const QUrl& target) override;
};
