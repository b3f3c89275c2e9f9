#pragma once

#include <QString>

struct DriveIdentity;
struct SeriesCatalogue;

// The "Drive Scanning Results" dialog as the transfers see it.
class ScanResultsView
{
public:
    virtual ~ScanResultsView() = default;
    // Shows the four texts when the preference asks for it.
    virtual void ShowDriveScanResults(const QString& series, const QString& version, const QString& model,
                                      const QString& controlMethod) = 0;
};

// Shows an identification's series display name, version text, model text and control method name.
void ShowIdentifiedDrive(ScanResultsView* view, const SeriesCatalogue& catalogue,
                         const DriveIdentity& identity);
