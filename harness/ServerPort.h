#pragma once
// The TCP port of the harness server. The server listens on it and a
// controller started with a remote address connects to it; both read it from
// the same value of the registry store, "Port" under
// "HKLM\Software\Vantreo\Tidewell 2014 Server", so that a site that moves the
// server to another port sets it once on each machine.

#include "platform/Platform.h"

namespace serverport {

constexpr const char* kSettingsKey = "HKLM\\Software\\Vantreo\\Tidewell 2014 Server";
constexpr unsigned short kDefault = 3001;

// The port of the setting; the default when the value is absent, and also,
// with a warning, when it is not a port number from 1 to 65535.
unsigned short Read(platform::IRegistry& registry);

}  // namespace serverport
