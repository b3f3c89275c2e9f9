#pragma once

#include <QString>

// How one drive is reached. Copied as a whole between the setup window and a drive record, so a
// copy of a record knows whether its drive was online.
struct CommSettings
{
    int Medium = -1;            // 0 serial, 1 Modbus/TCP, 2 USB; -1 never set up
    int Port_Index = 0;         // into "Com1".."Com12"
    QString Port_Name;          // the system's name or path of the chosen port; empty: "Com" + index + 1
    int Baudrate_Index = 2;     // into 2400, 4800, 9600, 19200
    int Parity_Index = 0;       // into none, odd, even
    int Stopbit_Index = 1;      // stored, never applied (the port always uses one stop bit)
    int Station_Address = 31;   // 1..254
    int Register_Offset = 0;    // added to every register address of a request
    int Transmission_Delay = 1; // ms waited before each serial request, 0..100
    int Response_Delay = 1;     // checked and stored, not used by the link
    int Transmission_Delay_IP = 1;
    int Response_Delay_IP = 1;
    bool Echo_Suppression = false;                       // the line echoes every request
    bool RTS_Control = false;                            // stored, never applied
    QString IP_Address = QStringLiteral("192.168.1.20"); // up to 20 characters
    QString IP_Port = QStringLiteral("502");             // up to 5 characters
    int Request_Block = 0; // non-zero makes a serial register read fail without sending
    bool Drive_Online = false;

    static constexpr int MaxIpAddressLength = 20;
    static constexpr int MaxIpPortLength = 5;
};
