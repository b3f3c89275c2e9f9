/*
 * Holds the fixed table of hot spots in picture coordinates. It places a spot on a page by adding
 * half the difference between the page size and the picture size.
 */
#include "app/WelcomeHotSpots.h"

#include "datamodel/Rounding.h"

namespace WelcomeHotSpots {

const std::array<WelcomeHotSpot, 6>& All()
{
    // Built once, on the first call. Entry i is paired with the welcome page's hot spot i, both
    // for enabling and for clicks, so the order of entries is shared with that page.
    static const std::array<WelcomeHotSpot, 6> spots{{
        {"HotSpot_NewProject", 119, 133, 112, 129, "Click here to start a new Corvanel project", Command::New,
         Command::New},
        {"HotSpot_OpenProject", 297, 149, 129, 111, "Click here to open a previously saved Corvanel project",
         Command::Open, Command::Open},
        {"HotSpot_StartupTools", 486, 114, 186, 155,
         "Click here to view all startup, status, diagnostics and trending options.", Command::StartupTools,
         Command::StartupTools},
        {"HotSpot_ParameterOperations", 736, 151, 132, 121,
         "Parameter Operations, click here to view all options.", Command::ParameterOperations,
         Command::ParameterOperations},
        // Without a project the search says that none is open rather than doing nothing, so it
        // is there whenever a project could be started.
        {"HotSpot_SearchParameters", 879, 321, 32, 32, "Search for specific parameters in the active project",
         Command::FindParameters, Command::New},
        {"HotSpot_HelpOverview", 479, 356, 314, 48,
         "Click here to view program help and available documentation", Command::HelpDocuments,
         Command::HelpDocuments},
    }};
    return spots;
}

QRect Place(const WelcomeHotSpot& spot, int pageWidth, int pageHeight)
{
    // Example: on a page 1001 wide, a spot at x 119 gives 0.5 + 119 = 119.5, which rounds to 120.
    // On a page 999 wide, a spot at x 0 gives -0.5, which rounds to -1.
    const int left = RoundHalfAway((pageWidth - PictureWidth) / 2.0 + spot.x);
    const int top = RoundHalfAway((pageHeight - PictureHeight) / 2.0 + spot.y);
    return {left, top, spot.width, spot.height};
}

} // namespace WelcomeHotSpots
