/*
 * Turns the registry's Port value into a port number, with the default for an absent or unusable
 * value.
 */
#include "harness/ServerPort.h"

#include <wx/log.h>

namespace serverport {

unsigned short Read(platform::IRegistry& registry)
{
    if (!registry.HasValue(kSettingsKey, "Port"))
        return kDefault;
    long port = 0;
    // An unreadable value, 0 or 70000 all warn and fall back.
    if (registry.ReadLong(kSettingsKey, "Port", port) && port > 0 && port <= 65535)
        return static_cast<unsigned short>(port);
    wxLogWarning("%s: Port is not a port number from 1 to 65535; port %u is used", "serverport::Read",
                 static_cast<unsigned>(kDefault));
    return kDefault;
}

}  // namespace serverport
