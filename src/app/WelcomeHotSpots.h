#pragma once

#include "app/Commands.h"

#include <QRect>
#include <QString>
#include <array>

// The six clickable areas of the welcome picture. The picture is drawn centred on the page and was
// made for 1000 x 416 pixels; an area keeps its place on the picture whatever the page's size.
struct WelcomeHotSpot
{
    const char* name; // objectName
    int x, y, width, height;
    const char* hint;
    Command command;     // what a click runs
    Command enabledWith; // the command whose enabled state the area takes
};

namespace WelcomeHotSpots {

inline constexpr int PictureWidth = 1000;
inline constexpr int PictureHeight = 416;

const std::array<WelcomeHotSpot, 6>& All();

// Where a hot spot stands on a page of the given size: offsets of half the size difference,
// rounded half away from zero (negative on a page smaller than the picture).
QRect Place(const WelcomeHotSpot& spot, int pageWidth, int pageHeight);

} // namespace WelcomeHotSpots
