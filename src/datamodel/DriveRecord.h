#pragma once

#include "datamodel/AlarmRec.h"
#include "datamodel/CommSettings.h"
#include "datamodel/MonRec.h"
#include "datamodel/OneBasedList.h"
#include "datamodel/ParameterGroupItem.h"
#include "datamodel/PrmRec.h"

#include <QString>
#include <array>

// One drive: the records the loader built from the drive database for one series and software
// version, the chosen identity and the drive's link settings. Lists are numbered from 1 and hold
// at most their capacity; their count is the number of records they hold.
struct Drive_Prm_Array
{
    static constexpr int MaxParameters = 2000;
    static constexpr int MaxGroups = 300;
    static constexpr int MaxMonitors = 500;
    static constexpr int MaxAlarms = 500;
    static constexpr int MaxUserParameters = 2000;

    // The fixed_id of the parameter in each Special_Parameter slot, and of the monitor in each
    // Status_Monitor slot (RUN, REV, READY, FAULT, DATASET, run status).
    static constexpr std::array<int, 16> SpecialParameterIds = {5,  2,  1,  101, 7,  6,  40, 16,
                                                                41, 81, 31, 71,  43, 83, 29, 69};
    static constexpr std::array<int, 6> StatusMonitorIds = {1010, 1011, 1012, 1013, 1014, 1015};

    QString Database_File;
    QString Database_Name;
    // The factory access value (Wizard) of the record's series, taken when the record is loaded.
    int Factory_Access_Value = 0;
    bool Drive_Modified = false; // a value was changed through SetParameterValue
    int Selected_Group = 0;
    int Current_Parameter = -1;
    RecordList<PRM_Rec> Parameters{MaxParameters}; // ordered by Constant
    RecordList<Parameter_Group_Item> Groups{MaxGroups};
    OneBasedList<int> User_Parameter_Index{MaxUserParameters};
    OneBasedList<int> User_Parameter_Address{MaxUserParameters};
    RecordList<MON_Rec> Monitors{MaxMonitors}; // ordered by Constant, then MonitorID
    RecordList<ALARM_Rec> Alarms{MaxAlarms};   // ordered by AlarmID
    int Series_Index = 0;
    int Version_Index = 0;
    int Model_Index = 0;
    int Control_Method_Index = 0;
    int Init_Mode_Index = 0;
    std::array<int, 16> Special_Parameter{}; // parameter index per SpecialParameterIds; -1 none
    std::array<int, 6> Status_Monitor{};     // monitor index per StatusMonitorIds; -1 none
    ::CommSettings CommSettings;

    int Parameter_Count() const { return Parameters.count(); }
    int Group_Count() const { return Groups.count(); }
    int Monitor_Count() const { return Monitors.count(); }
    int Alarm_Count() const { return Alarms.count(); }
    int User_Parameter_Count() const { return User_Parameter_Index.count(); }

    // The parameter index held for a special fixed_id (1 control method, 2 access level,
    // 6 initialization mode, 7 model, ...); -1 when the drive has none or the id is not special.
    int SpecialParameter(int fixedId) const;
    // The monitor index held for a status fixed_id 1010..1015; -1 when none.
    int StatusMonitor(int fixedId) const;
    // Points the slot of a special or status fixed_id at an index; other ids hold no slot.
    void SetSpecialParameter(int fixedId, int parameterIndex);
    void SetStatusMonitor(int fixedId, int monitorIndex);
};
