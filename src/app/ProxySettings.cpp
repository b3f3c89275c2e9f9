#include "app/ProxySettings.h"

ProxySettings ProxySettings::forClient() const
{
    if (Use)
        return *this;
    ProxySettings none;
    none.Port = 21;
    return none;
}
