// The simulated notebook's management service: its adapter from network.ini,
// its volumes from its "disk/by-label" folder, and every other class from
// the machine it runs on.
#include "platform/SimulatedWmi.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using platform::WmiRow;
using testsupport::TempFolder;

namespace {

// Each call connects a new locator to the folder, so files written between queries are seen.
// EXPECT rather than ASSERT lets the test go on, and a failed connection returns no rows.
std::vector<WmiRow> Query(const wxString& folder, const wxString& wql, long expected = platform::kWmiOk)
{
    std::unique_ptr<platform::IWmiServices> services;
    EXPECT_EQ(platform::SimulatedWmiLocator(folder).ConnectServer("ROOT\\CIMV2", services), platform::kWmiOk);
    std::vector<WmiRow> rows;
    if (services) {
        EXPECT_EQ(services->ExecQuery(wql, rows), expected) << wql;
    }
    return rows;
}

wxString Text(const std::vector<WmiRow>& rows, const wxString& name)
{
    if (rows.empty() || !rows[0].count(name))
        return "<none>";
    const platform::WmiValue& value = rows[0].at(name);
    switch (value.GetType()) {
    case platform::WmiValue::Type::String:
        return value.GetString();
    case platform::WmiValue::Type::StringArray:
        return wxJoin(value.GetStrings(), '|');
    case platform::WmiValue::Type::Null:
        return "<null>";
    default:
        return wxString::Format("%lld", value.GetInteger());
    }
}

TEST(SimulatedWmiTest, TheWirelessAdapterIsTheOneNetworkIniDescribes)
{
    struct Case {
        const char* ini;  // nullptr: no network.ini
        size_t adapters;
        const char* status;
        const char* addresses;
        const char* gateways;
    };
    // Without network.ini the adapter has default values, and an empty gateway= gives a null
    // gateway. wireless=down keeps the adapter with another status and no address, and
    // wireless=none removes it.
    const Case cases[] = {
        {nullptr, 1, "2", "192.168.1.20", "192.168.1.1"},
        {"interface=wlp3s0\naddress=10.0.0.5\ngateway=\n", 1, "2", "10.0.0.5", "<null>"},
        {"wireless=down\n", 1, "7", "<null>", "<null>"},
        {"wireless=none\n", 0, "<none>", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no network.ini");
        TempFolder machine;
        if (c.ini)
            machine.Write("network.ini", c.ini);
        const auto adapters =
            Query(machine.Path(), "SELECT * FROM Win32_NetworkAdapter WHERE AdapterTypeID=9 AND NetEnabled=TRUE");
        ASSERT_EQ(adapters.size(), c.adapters);
        EXPECT_EQ(Text(adapters, "NetConnectionStatus"), c.status);
        const auto configurations = Query(machine.Path(), "SELECT IPAddress, DefaultIPGateway FROM "
                                                          "Win32_NetworkAdapterConfiguration WHERE InterfaceIndex=" +
                                                              Text(adapters, "InterfaceIndex"),
                                          c.adapters ? platform::kWmiOk : platform::kWmiInvalidQuery);
        EXPECT_EQ(Text(configurations, "IPAddress"), c.adapters ? c.addresses : "<none>");
        EXPECT_EQ(Text(configurations, "DefaultIPGateway"), c.adapters ? c.gateways : "<none>");
    }
}

TEST(SimulatedWmiTest, VolumesAreTheLabelsOfTheFolderAndOtherClassesTheMachines)
{
    TempFolder machine;
    EXPECT_TRUE(Query(machine.Path(), "SELECT * FROM Win32_Volume").empty());
    // The backslash escape in the file name must be read as a space, since the query below finds
    // the label 'Tidewell 2014'.
    machine.Write("disk/by-label/Tidewell\\x202014", "");
    machine.Write("disk/by-label/DATA", "");
    EXPECT_EQ(Query(machine.Path(), "SELECT * FROM Win32_Volume WHERE Label='Tidewell 2014'").size(), 1u);
    EXPECT_EQ(Query(machine.Path(), "SELECT Label FROM Win32_Volume").size(), 2u);
    // Win32_DiskDrive comes from the host machine, so only the status of this query is checked,
    // not its rows. An unknown class gives kWmiInvalidClass.
    Query(machine.Path(), "SELECT * FROM Win32_DiskDrive");
    Query(machine.Path(), "SELECT * FROM Win32_Nothing", platform::kWmiInvalidClass);
}

}  // namespace
