#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Row lookups for one parameter in the tables built for the record prepared last: ChangeParamVal
// (read by REF in scripts) and ParamSelect (a parameter's choices). The drive database answers
// them in the program; tests answer them with a fake.

// One ChangeParamVal row handed to the script engine. A presence flag is set to 1 when its column
// holds a value and is otherwise left as the caller gave it.
struct ChangeParamValRow
{
    int ParameterID = 0;
    int DefVal = 0;
    int16_t DefVal_Present = 0;
    int MaxVal = 0;
    int16_t MaxVal_Present = 0;
    int MinVal = 0;
    int16_t MinVal_Present = 0;
};

// One ParamSelect row, as stored.
struct ParamSelectRow
{
    QString Val; // decimal or hexadecimal text, as the parameter's display type says
    int ActionType = 0;
    QString SelectName;
    QString ControlDisp;
};

class ParameterDatabase
{
public:
    virtual ~ParameterDatabase() = default;

    // The number of ChangeParamVal rows with this ID, SetVal and GrpVal. False when the query fails.
    virtual bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count) = 0;
    // Fills up to capacity rows in the order the table returns them. False when the query fails.
    virtual bool ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                        ChangeParamValRow* rows) = 0;
    // The rows of one selection list in the table's order. False when the query fails.
    virtual bool ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows) = 0;
    // The text of the last failure.
    virtual QString LastError() const = 0;
};
