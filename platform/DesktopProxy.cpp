#include "platform/DesktopProxy.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/utils.h>

namespace platform {

namespace {

const char* const kProxySchema = "org.gnome.system.proxy";
const char* const kHttpSchema = "org.gnome.system.proxy.http";

// One key as gsettings prints it ("'manual'", "8080"); false when gsettings
// is missing, fails or knows no such schema.
bool DesktopSetting(const ProxySources& sources, const char* schema, const char* key, wxString& value)
{
    wxArrayString argv;
    argv.Add("gsettings");
    argv.Add("get");
    argv.Add(schema);
    argv.Add(key);
    wxArrayString output;
    ExitStatus status;
    // A machine without that desktop has no gsettings: no error of ours.
    wxLogNull quiet;
    if (sources.run(argv, output, status, sources.timeoutMs) != RunResult::Finished || !status.Succeeded() ||
        output.empty())
        return false;
    value = output[0];
    value.Trim(true).Trim(false);
    if (value.length() >= 2 && value[0] == '\'' && value.Last() == '\'') {
        const wxString quoted = value.Mid(1, value.length() - 2);
        value.clear();
        for (size_t i = 0; i < quoted.length(); ++i) {
            if (quoted[i] == '\\' && i + 1 < quoted.length())
                ++i;
            value << quoted[i];
        }
    } else {
        value = value.AfterLast(' ');  // a typed number: "uint32 8080"
    }
    return true;
}

// The host and port of a URL or of a bare "host:port", without a user name
// and password; `path` gets what follows them.
wxString Authority(const wxString& url, wxString& path)
{
    const wxString rest = url.Contains("://") ? url.AfterFirst(':').Mid(2) : url;
    const wxString authority = rest.BeforeFirst('/');
    path = rest.Mid(authority.length());
    return authority.Contains("@") ? authority.AfterLast('@') : authority;
}

// The proxy of a KDE session ("[Proxy Settings]" of kioslaverc); false where
// it sets none or leaves the proxy to the environment.
bool KdeProxy(const ProxySources& sources, ProxySettings& settings)
{
    enum { kNone = 0, kManual = 1, kScript = 2, kDiscovered = 3 };
    wxString desktop;
    wxString folder;
    if (!sources.getEnv("XDG_CURRENT_DESKTOP", desktop) || !desktop.Upper().Contains("KDE"))
        return false;
    if (!sources.getEnv("XDG_CONFIG_HOME", folder) || folder.empty()) {
        if (!sources.getEnv("HOME", folder) || folder.empty())
            return false;
        folder << "/.config";
    }
    const wxString file = folder + "/kioslaverc";
    if (!wxFileExists(file))
        return false;
    wxLogNull quiet;
    wxFileInputStream stream(file);
    if (!stream.IsOk())
        return false;
    wxFileConfig config(stream, wxConvUTF8);
    config.SetExpandEnvVars(false);
    config.SetPath("/Proxy Settings");
    switch (config.ReadLong("ProxyType", kNone)) {
    case kManual: {
        // "http://proxy.example 8080": the port follows a blank.
        wxString proxy = config.Read("httpProxy", wxString()).Trim().Trim(false);
        proxy.Replace(" ", ":");
        settings.server = true;
        settings.serverAddress = ProxyServerAddress(proxy);
        return true;
    }
    case kScript:
        settings.autoConfigUrl = UrlWithoutCredentials(config.Read("Proxy Config Script", wxString()).Trim().Trim(false));
        settings.autoConfig = true;
        return true;
    case kDiscovered:
        settings.autoDetect = true;
        return true;
    default:
        return false;
    }
}

// The proxy of a GNOME session (and of the desktops that share its
// settings); false where it sets none.
bool GnomeProxy(const ProxySources& sources, ProxySettings& settings)
{
    wxString mode;
    if (!DesktopSetting(sources, kProxySchema, "mode", mode))
        return false;
    if (mode == "auto") {
        wxString url;
        DesktopSetting(sources, kProxySchema, "autoconfig-url", url);
        url = UrlWithoutCredentials(url);
        settings.autoConfig = !url.empty();
        settings.autoConfigUrl = url;
        settings.autoDetect = url.empty();
        return true;
    }
    if (mode != "manual")
        return false;
    settings.server = true;
    wxString host;
    wxString port;
    if (DesktopSetting(sources, kHttpSchema, "host", host) && !host.empty()) {
        settings.serverAddress = ProxyServerAddress(host);
        if (DesktopSetting(sources, kHttpSchema, "port", port) && port != "0" && !port.empty())
            settings.serverAddress << ":" << port;
    }
    return true;
}

}  // namespace

ProxySettings ReadProxySettings(const ProxySources& sources)
{
    ProxySettings settings;
    if (KdeProxy(sources, settings) || GnomeProxy(sources, settings))
        return settings;
    wxString server;
    for (const char* name : {"http_proxy", "HTTP_PROXY"})
        if (sources.getEnv(name, server) && !server.empty())
            break;
    settings.serverAddress = ProxyServerAddress(server);
    settings.server = !settings.serverAddress.empty();
    return settings;
}

wxString ProxyServerAddress(const wxString& setting)
{
    wxString path;
    return Authority(setting, path);
}

wxString UrlWithoutCredentials(const wxString& url)
{
    if (!url.Contains("://"))
        return url;
    wxString path;
    const wxString authority = Authority(url, path);
    return url.BeforeFirst(':') + "://" + authority + path;
}

}  // namespace platform
