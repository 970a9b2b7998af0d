/*
 * Builds the server's settings from the registry key, starting from the defaults and replacing
 * each with its stored value only when that value passes its check; a rejected value is logged and
 * its default kept.
 */
#include "server/ServerSettings.h"

#include <wx/log.h>

#include <arpa/inet.h>

namespace {

const char* const kRead = "ServerSettings::Read";

bool IsIpv4Literal(const wxString& text)
{
    in_addr parsed{};
    return inet_pton(AF_INET, text.utf8_str(), &parsed) == 1;
}

}  // namespace

ServerSettings ServerSettings::Read(platform::IRegistry& registry)
{
    ServerSettings settings;
    wxString address;
    if (registry.ReadString(kKey, "ListenAddress", address)) {
        address.Trim(true).Trim(false);
        if (IsIpv4Literal(address))
            settings.listenAddress = address;
        else
            wxLogWarning("%s: ListenAddress \"%s\" is not an IPv4 address; listening on %s", kRead, address,
                         settings.listenAddress);
    }
    settings.port = serverport::Read(registry);
    // An absent RequestTimeout is silent; a present one that is unreadable, 0 or 4000 is warned
    // about, and 30 stays.
    if (registry.HasValue(kKey, "RequestTimeout")) {
        long seconds = 0;
        if (registry.ReadLong(kKey, "RequestTimeout", seconds) && seconds > 0 && seconds <= 3600)
            settings.requestTimeout = std::chrono::seconds(seconds);
        else
            wxLogWarning("%s: RequestTimeout is not a number of seconds from 1 to 3600; using %ld", kRead,
                         static_cast<long>(settings.requestTimeout.count()));
    }
    wxString allowed;
    if (registry.ReadString(kKey, "AllowedControllers", allowed)) {
        // A stored list replaces the default even when it parses to nothing, so no controller is
        // served instead of falling back to 127.0.0.1.
        settings.allowed = AllowList::Parse(allowed);
        if (settings.allowed.IsEmpty())
            wxLogWarning("%s: AllowedControllers names no IPv4 address; no controller will be served", kRead);
    }
    return settings;
}
