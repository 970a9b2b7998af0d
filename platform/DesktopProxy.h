#pragma once
// The internet proxy this machine's programs use: the desktop's proxy
// settings where the desktop sets one (a KDE session's kioslaverc, else
// org.gnome.system.proxy, read with gsettings from an argument array), else
// the proxy the environment names (http_proxy, then HTTP_PROXY). User names and passwords that a setting
// carries are dropped on reading: they are never kept, written or logged,
// and the desktop's authentication keys are never read.

#include "platform/Environment.h"
#include "platform/LinuxNetwork.h"

#include <functional>

namespace platform {

struct ProxySettings {
    bool autoDetect = false;  // the proxy is discovered on the network
    bool autoConfig = false;  // a configuration script gives the proxy
    wxString autoConfigUrl;   // where that script is, when known
    bool server = false;      // one proxy server for all connections
    wxString serverAddress;   // "host:port", when known
};

struct ProxySources {
    CommandRunner run = &RunAndCapture;
    std::function<bool(const wxString& name, wxString& value)> getEnv = [](const wxString& name, wxString& value) {
        return GetEnv(name, &value);
    };
    int timeoutMs = 5000;
};

ProxySettings ReadProxySettings(const ProxySources& sources = ProxySources());

// The host and port of a proxy setting: "http://user:secret@proxy:3128/"
// gives "proxy:3128".
wxString ProxyServerAddress(const wxString& setting);
// A URL without the user name and password it may carry.
wxString UrlWithoutCredentials(const wxString& url);

}  // namespace platform
