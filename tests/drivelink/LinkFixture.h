#pragma once

#include "ScriptedCommErrors.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "support/DriveSim.h"
#include "support/DriveSimLink.h"

#include <gtest/gtest.h>

// A master on the real serial link, talking to a simulated drive at station 31 (9600 baud).
class LinkFixture : public ::testing::Test
{
protected:
    // The drive's registers; tests add faults as options.
    static QString registers()
    {
        return QStringLiteral("0x0020 0x1234 rw\n"
                              "0x0021 0x0042 rw\n"
                              "0x0000 0x7777 rw\n"
                              "0x0900 0 rw\n"
                              "0x0910 0 rw\n"
                              "0x0040 0xFFFF ro\n");
    }

    // Starts the drive and opens the port on it.
    void connect(const QStringList& options = {}, bool echoSuppression = false)
    {
        ASSERT_TRUE(sim.startWithMap(registers(), options));
        PointAtDriveSim(settings, sim, 2);
        settings.Echo_Suppression = echoSuppression;
        ASSERT_TRUE(OpenPortAtOnce(master, settings));
    }

    LinkResult read(uint16_t reg, uint16_t& value, int retries = 0)
    {
        return master.ReadDriveRegister(settings, reg, value, QStringLiteral("AX-Series"), retries);
    }
    LinkResult write(uint16_t reg, uint16_t value, int retries = 0)
    {
        return master.WriteDriveRegister(settings, reg, value, QStringLiteral("AX-Series"), retries);
    }
    int requestCount() const { return static_cast<int>(sim.requests().size()); }

    DriveSim sim;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master{link, errors};
    CommSettings settings;
};
