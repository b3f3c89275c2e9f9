#pragma once

#include <QString>

// One group of the parameter group tree.
struct Parameter_Group_Item
{
    QString Name;
    QString Parent_Name;
    bool Top_Level = false;
    bool Sub_Group = false;
    int GroupID = 0; // 1 root, 29999 "Modified Parameters", else the category or sub-group number
    int Parent_GroupID = 0;
};
