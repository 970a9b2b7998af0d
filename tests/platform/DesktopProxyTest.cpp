// The proxy of the desktop's settings before the environment's, with the
// desktop answered by a stand-in of gsettings.
#include "platform/DesktopProxy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// gsettings with the given keys ("schema key" -> printed value); without
// any it is not installed.
platform::ProxySources Sources(const std::map<wxString, wxString>& keys, const wxString& httpProxy,
                               wxArrayString* asked = nullptr)
{
    platform::ProxySources sources;
    sources.run = [keys, asked](const wxArrayString& argv, wxArrayString& output, platform::ExitStatus& status,
                                int) {
        if (keys.empty())
            return platform::RunResult::NotStarted;
        const wxString key = argv[2] + " " + argv[3];
        if (asked)
            asked->Add(key);
        const auto found = keys.find(key);
        status = platform::ExitStatus::Exited(found == keys.end() ? 1 : 0);
        if (found != keys.end())
            output.Add(found->second + "\n");
        return platform::RunResult::Finished;
    };
    sources.getEnv = [httpProxy](const wxString& name, wxString& value) {
        value = httpProxy;
        return name == "http_proxy" && !httpProxy.empty();
    };
    return sources;
}

// "detect|<script address>|<server address>", "-" for what is off.
wxString Seen(const platform::ProxySettings& settings)
{
    return wxString(settings.autoDetect ? "detect" : "-") + "|" +
           (settings.autoConfig ? settings.autoConfigUrl : wxString("-")) + "|" +
           (settings.server ? settings.serverAddress : wxString("-"));
}

TEST(DesktopProxyTest, TheDesktopsProxyComesBeforeTheEnvironments)
{
    const wxString env = "http://user:secret@env-proxy:3128/";
    const struct {
        const char* what;
        std::map<wxString, wxString> keys;
        const char* expected;  // as Seen writes it
    } cases[] = {
        {"no desktop settings", {}, "-|-|env-proxy:3128"},
        {"desktop without proxy", {{"org.gnome.system.proxy mode", "'none'"}}, "-|-|env-proxy:3128"},
        {"manual",
         {{"org.gnome.system.proxy mode", "'manual'"},
          {"org.gnome.system.proxy.http host", "'proxy.example'"},
          {"org.gnome.system.proxy.http port", "8080"}},
         "-|-|proxy.example:8080"},
        {"manual without a host", {{"org.gnome.system.proxy mode", "'manual'"}}, "-|-|"},
        {"automatic with a script",
         {{"org.gnome.system.proxy mode", "'auto'"},
          {"org.gnome.system.proxy autoconfig-url", "'http://me:pw@wpad.example/proxy.pac'"}},
         "-|http://wpad.example/proxy.pac|-"},
        {"automatic discovery",
         {{"org.gnome.system.proxy mode", "'auto'"}, {"org.gnome.system.proxy autoconfig-url", "''"}},
         "detect|-|-"},
    };
    for (const auto& c : cases) {
        wxArrayString asked;
        EXPECT_EQ(Seen(platform::ReadProxySettings(Sources(c.keys, env, &asked))), c.expected) << c.what;
        for (const wxString& key : asked)
            EXPECT_FALSE(key.Contains("authentication")) << key;  // the desktop's password is never read
    }
    EXPECT_FALSE(platform::ReadProxySettings(Sources({}, "")).server);
}

TEST(DesktopProxyTest, AKdeSessionsSettingsComeFirst)
{
    const struct {
        const char* settings;  // the [Proxy Settings] group of kioslaverc
        const char* expected;
    } cases[] = {
        {"ProxyType=1\nhttpProxy=http://kde-proxy.example 8080\n", "-|-|kde-proxy.example:8080"},
        {"ProxyType=1\nhttpProxy=http://me:pw@kde-proxy.example:3128/\n", "-|-|kde-proxy.example:3128"},
        {"ProxyType=2\nProxy Config Script=http://wpad.example/$HOME.pac\n", "-|http://wpad.example/$HOME.pac|-"},
        {"ProxyType=3\n", "detect|-|-"},
        {"ProxyType=4\nhttpProxy=http://unused 1\n", "-|-|env-proxy:3128"},  // the environment's
        {"ProxyType=0\n", "-|-|env-proxy:3128"},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder config;
        config.Write("kioslaverc", wxString("[General]\nx=1\n\n[Proxy Settings]\n") + c.settings);
        platform::ProxySources sources = Sources({}, "http://env-proxy:3128");
        const std::map<wxString, wxString> environment = {
            {"XDG_CURRENT_DESKTOP", "KDE"}, {"XDG_CONFIG_HOME", config.Path()}, {"http_proxy", "http://env-proxy:3128"}};
        sources.getEnv = [environment](const wxString& name, wxString& value) {
            const auto found = environment.find(name);
            if (found == environment.end())
                return false;
            value = found->second;
            return true;
        };
        EXPECT_EQ(Seen(platform::ReadProxySettings(sources)), c.expected) << c.settings;
    }
}

}  // namespace
