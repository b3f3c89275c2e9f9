#pragma once

#include <QString>

// One row of the parameter report (filled and read back by the main window).
struct Report_Row
{
    QString Title;
    QString Value;
    QString Value2;
    QString Info;
    QString Info2;
};
