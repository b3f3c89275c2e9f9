/*
 * Keeps register names in a fixed array searched linearly by exact name. Each declaration past the
 * array replaces the overflow register's name and resets its value to 0.
 */
#include "datamodel/ScriptRegisters.h"

void ScriptRegisters::Declare(QStringView name)
{
    if (name.isEmpty() || Find(name))
        return;
    for (Register& r : registers_) {
        if (r.Name.isEmpty()) {
            r = {name.toString(), 0};
            return;
        }
    }
    overflow_ = {name.toString(), 0};
}

ScriptRegisters::Register* ScriptRegisters::Find(QStringView name)
{
    if (name.isEmpty())
        return nullptr;
    for (Register& r : registers_)
        if (r.Name == name)
            return &r;
    return nullptr;
}

void ScriptRegisters::Clear()
{
    registers_ = {};
    overflow_ = {};
}
