/*
 * Looks up an identified drive's series and hands its display name and the version, model and
 * control method texts to the results view.
 */
#include "drivelink/ScanResultsView.h"

#include "datamodel/SeriesCatalogue.h"
#include "drivelink/DriveIdentification.h"

void ShowIdentifiedDrive(ScanResultsView* view, const SeriesCatalogue& catalogue,
                         const DriveIdentity& identity)
{
    const Drive_Series_Rec* s = catalogue.Series_List.find(identity.series);
    // Without a view or a known series nothing is shown; a version, model or control method the
    // series lacks shows as empty text.
    if (!view || !s)
        return;
    const Inverter_Flash_Version_Rec* v = s->Versions.find(identity.version);
    const Inverter_Model_Rec* m = s->Models.find(identity.model);
    const Inverter_Control_Method_Rec* c = s->Control_Methods.find(identity.controlMethod);
    view->ShowDriveScanResults(s->Display_Name, v ? v->Version_Text : QString(),
                               m ? m->Model_Text : QString(), c ? c->InitName : QString());
}
