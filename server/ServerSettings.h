#pragma once
// Where the harness server listens and whom it serves, from the registry
// store under "HKLM\Software\Vantreo\Tidewell 2014 Server":
//   ListenAddress       IPv4 literal of the interface, "0.0.0.0" for all (default)
//   Port                TCP port, 3001 by default
//   AllowedControllers  comma-separated IPv4 literals, "127.0.0.1" by default
//   RequestTimeout      seconds a connection may stay silent before its first
//                       request, or leave a request incomplete; 30 by default
// A value that cannot be used is logged and its default taken; an allow list
// that names no usable address serves nobody.

#include "harness/ServerPort.h"
#include "platform/Platform.h"
#include "server/AllowList.h"

#include <wx/string.h>

#include <chrono>

struct ServerSettings {
    static constexpr const char* kKey = serverport::kSettingsKey;
    static constexpr const char* kDefaultAddress = "0.0.0.0";
    static constexpr unsigned short kDefaultPort = serverport::kDefault;
    static constexpr const char* kDefaultAllowed = "127.0.0.1";
    static constexpr std::chrono::seconds kDefaultRequestTimeout{30};

    wxString listenAddress = kDefaultAddress;
    unsigned short port = kDefaultPort;
    AllowList allowed = AllowList::Parse(kDefaultAllowed);
    std::chrono::seconds requestTimeout = kDefaultRequestTimeout;

    static ServerSettings Read(platform::IRegistry& registry);
};
