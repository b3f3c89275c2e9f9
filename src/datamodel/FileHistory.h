#pragma once

#include <QString>

// The recent-project list: up to 20 file names, newest first.
struct History_Record
{
    static constexpr int Capacity = 20;
    QString File_Name[Capacity + 1]; // 1..20 used
    int Count = 0;
};
