// The server's settings from the registry store.
#include "server/ServerSettings.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps every value in memory under the key and the name joined by "|", so each new instance
// starts empty and a test sees only what it wrote itself.
class MemoryRegistry : public platform::IRegistry {
public:
    bool HasValue(const wxString& key, const wxString& name) override { return values.count(key + "|" + name) > 0; }
    bool ReadString(const wxString& key, const wxString& name, wxString& value) override
    {
        if (!HasValue(key, name))
            return false;
        value = values[key + "|" + name];
        return true;
    }
    // Reads the stored text and parses it; fails both when nothing is stored and when the text is
    // not a number wxString::ToLong accepts.
    bool ReadLong(const wxString& key, const wxString& name, long& value) override
    {
        wxString text;
        return ReadString(key, name, text) && text.ToLong(&value);
    }
    bool WriteString(const wxString& key, const wxString& name, const wxString& value) override
    {
        values[key + "|" + name] = value;
        return true;
    }
    bool WriteLong(const wxString& key, const wxString& name, long value) override
    {
        // Stores the number as decimal text, so ReadString and ReadLong see the same value.
        return WriteString(key, name, wxString::Format("%ld", value));
    }
    bool DeleteValue(const wxString& key, const wxString& name) override
    {
        values.erase(key + "|" + name);
        return true;
    }

    std::map<wxString, wxString> values;
};

// An empty store leaves every setting to its default.
TEST(ServerSettingsTest, DefaultsListenEverywhereOnPort3001ForLoopbackOnly)
{
    MemoryRegistry registry;
    const ServerSettings settings = ServerSettings::Read(registry);
    EXPECT_EQ(settings.listenAddress, "0.0.0.0");
    EXPECT_EQ(settings.port, 3001);
    EXPECT_TRUE(settings.allowed.Allows("127.0.0.1"));
    EXPECT_FALSE(settings.allowed.Allows("192.168.1.20"));
    EXPECT_EQ(settings.requestTimeout.count(), 30);
}

TEST(ServerSettingsTest, ValuesOfTheStoreAreTakenAndUnusableOnesLoggedAndReplaced)
{
    // Every value is written as text, as the store holds it; a case expects the values that
    // result, and the warning is a piece of the log text, or empty when no record at all may be
    // logged.
    const struct {
        const char* address;
        const char* port;
        const char* allowed;
        const char* timeout;
        const char* wantAddress;
        unsigned short wantPort;
        const char* wantAllowed;
        long wantTimeout;
        const char* warning;  // empty: none
    } cases[] = {
        {"192.168.1.5", "4000", "10.0.0.1, 10.0.0.2", "45", "192.168.1.5", 4000, "10.0.0.1, 10.0.0.2", 45, ""},
        {"notebook.local", "3001", "127.0.0.1", "30", "0.0.0.0", 3001, "127.0.0.1", 30, "ListenAddress"},
        {"0.0.0.0", "0", "127.0.0.1", "30", "0.0.0.0", 3001, "127.0.0.1", 30, "Port"},
        {"0.0.0.0", "70000", "127.0.0.1", "30", "0.0.0.0", 3001, "127.0.0.1", 30, "Port"},
        {"0.0.0.0", "3001", "10.0.0.1,controller,,10.0.0.9", "30", "0.0.0.0", 3001, "10.0.0.1, 10.0.0.9", 30,
         "\"controller\""},
        {"0.0.0.0", "3001", " , ", "30", "0.0.0.0", 3001, "", 30, "no controller will be served"},
        {"0.0.0.0", "3001", "127.0.0.1", "0", "0.0.0.0", 3001, "127.0.0.1", 30, "RequestTimeout"},
        {"0.0.0.0", "3001", "127.0.0.1", "never", "0.0.0.0", 3001, "127.0.0.1", 30, "RequestTimeout"},
    };
    // A fresh store and a fresh LogCapture for each case, so neither values nor warnings carry
    // over from the case before.
    for (const auto& c : cases) {
        MemoryRegistry registry;
        registry.WriteString(ServerSettings::kKey, "ListenAddress", c.address);
        registry.WriteString(ServerSettings::kKey, "Port", c.port);
        registry.WriteString(ServerSettings::kKey, "AllowedControllers", c.allowed);
        registry.WriteString(ServerSettings::kKey, "RequestTimeout", c.timeout);
        testsupport::LogCapture log;
        const ServerSettings settings = ServerSettings::Read(registry);
        EXPECT_EQ(settings.listenAddress, c.wantAddress) << c.address;
        EXPECT_EQ(settings.port, c.wantPort) << c.port;
        EXPECT_EQ(settings.allowed.Describe(), c.wantAllowed) << c.allowed;
        EXPECT_EQ(settings.requestTimeout.count(), c.wantTimeout) << c.timeout;
        if (*c.warning)
            EXPECT_TRUE(log.Contains(c.warning)) << log.All();
        else
            EXPECT_TRUE(log.Records().empty()) << log.All();
    }
}

}  // namespace
