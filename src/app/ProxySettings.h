#pragma once

#include <QString>
#include <optional>

// The proxy server the update client goes through, as the user keeps it.
struct ProxySettings
{
    static constexpr int DefaultPort = 8080;
    static constexpr int MinPort = 1;
    static constexpr int MaxPort = 65535;

    bool Use = false;
    QString Address;
    int Port = DefaultPort;
    QString User;
    QString Password;

    // What the update client is given: these settings while a proxy is used, otherwise no address,
    // user or password and the port 21.
    ProxySettings forClient() const;

    static bool isValidPort(int port) { return port >= MinPort && port <= MaxPort; }
    // The port a text names: a whole number within the range; nothing for any other text.
    static std::optional<int> portFromText(const QString& text);
};
