// Reading the management service: one property over the rows of a query,
// the text of each value type, the disk list, and the messages of failures.
#include "sysdesc/WmiAccess.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/LogCapture.h"
#include "tests/sysdesc/FakeWmi.h"

#include <gtest/gtest.h>

using platform::WmiRow;
using platform::WmiValue;
using sysdesctest::FakeWmiLocator;
using sysdesctest::InstalledWmi;
using testsupport::LogCapture;

namespace {

// Installs a fresh fake service for each test and uninstalls it when the test ends; tests change
// the fake's rows and result codes before building the objects under test.
class WmiAccessTest : public ::testing::Test {
protected:
    // fake is declared before installed, and members are initialised in declaration order, so the
    // pointer already exists when it is handed to the installation.
    WmiAccessTest() : fake(new FakeWmiLocator), installed(std::unique_ptr<platform::IWmiLocator>(fake)) {}

    FakeWmiLocator* fake;  // owned by the installation
    InstalledWmi installed;
};

TEST_F(WmiAccessTest, GetPropertyGivesTheFirstNonEmptyValueOverTheRows)
{
    fake->rows = {
        {{"Label", WmiValue()}, {"Name", WmiValue::String("")}, {"Serial", WmiValue()}},
        {{"Label", WmiValue::String("")}, {"Name", WmiValue::String("second")}, {"Serial", WmiValue()}},
        {{"Label", WmiValue::String("Data")}, {"Name", WmiValue::String("third")}, {"Serial", WmiValue()}},
    };
    WMI wmi;
    ASSERT_TRUE(wmi.IsConnected());
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_Volume"));
    // The first two rows have a null and an empty Label, so the third row's "Data" is the first
    // non-empty value.
    EXPECT_EQ(wmi.GetProperty("Label"), "Data");
    // A value found starts the rows again from the first.
    EXPECT_EQ(wmi.GetProperty("name"), "second");
    EXPECT_EQ(wmi.GetProperty("Name"), "second");
    // None found: the rows stay at their end, even for a property they hold.
    EXPECT_EQ(wmi.GetProperty("Serial"), "");
    EXPECT_EQ(wmi.GetProperty("Label"), "");
    // A new query starts from its first row.
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_Volume"));
    EXPECT_EQ(wmi.GetProperty("Label"), "Data");

    fake->rows.clear();
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label='none'"));
    EXPECT_EQ(wmi.GetProperty("Label"), "");
}

TEST_F(WmiAccessTest, VariantToStringWritesEachTypeOfItsTable)
{
    const wxString longText(wxUniChar(0xE9), 200);  // 400 bytes in the code page
    wxArrayString addresses;
    addresses.Add("192.168.0.23");
    addresses.Add("fe80::1");
    const struct {
        const char* what;
        WmiValue value;
        wxString text;
    } cases[] = {
        {"string", WmiValue::String(wxString::FromUTF8("Fast \xC3\xA9 Disk")), wxString::FromUTF8("Fast \xC3\xA9 Disk")},
        {"long string", WmiValue::String(longText), wxString(wxUniChar(0xE9), 129)},
        {"64-bit integer", WmiValue::Int64(-5000000000LL), "-5000000000"},
        {"32-bit integer", WmiValue::Int32(0), "0"},
        {"32-bit integer", WmiValue::Int32(-2147483647 - 1), "-2147483648"},
        {"16-bit integer", WmiValue::Int16(-7), "-7"},
        {"unsigned 8-bit integer", WmiValue::UInt8(255), "255"},
        {"32-bit floating point", WmiValue::Real32(1.5f), "1.500000"},
        {"64-bit floating point", WmiValue::Real64(-2.25), "-2.250000"},
        {"boolean true", WmiValue::Bool(true), "true"},
        {"boolean false", WmiValue::Bool(false), "false"},
        {"array of strings", WmiValue::StringArray(addresses), "192.168.0.23"},
        {"empty array", WmiValue::StringArray(wxArrayString()), ""},
        {"null", WmiValue(), ""},
    };
    testsupport::CommaLocale commas;  // numbers are written the same under every locale
    for (const auto& c : cases) {
        const WmiRow row = {{"Value", c.value}};
        // Each value is written through a one-row query result under the property name "Value".
        EXPECT_EQ(WMIBase::VariantToString(row, "Value"), c.text) << c.what;
    }
    // A property the row does not hold gives an empty text.
    EXPECT_EQ(WMIBase::VariantToString({{"Value", WmiValue::Int32(1)}}, "Other"), "");
}

TEST_F(WmiAccessTest, FailuresAreLoggedWithTheServicesCode)
{
    LogCapture log;
    fake->queryResult = platform::kWmiInvalidQuery;
    WMI wmi;
    EXPECT_FALSE(wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label='x"));
    EXPECT_TRUE(log.Contains("Executing WMI Query: SELECT * FROM Win32_Volume WHERE Label='x"));
    // The failure message ends with the query and then the code the fake returned.
    EXPECT_TRUE(log.Contains("Failed to execute WMI Query: SELECT * FROM Win32_Volume WHERE Label='x: -2147217385"));
    // After a failed query there are no rows to read.
    EXPECT_EQ(wmi.GetProperty("Label"), "");

    fake->connectResult = platform::kWmiInvalidNamespace;
    // The connection is made when the object is built, so the connect code must be set before this
    // line.
    WMI unconnected;
    EXPECT_FALSE(unconnected.IsConnected());
    EXPECT_TRUE(log.Contains("Cannot connect to WMI server: -2147217394"));
    EXPECT_FALSE(unconnected.ExecQuery("SELECT * FROM Win32_Volume"));
    // A query without a connection fails and logs that it was never initialised.
    EXPECT_TRUE(log.Contains("WMI not initialized: location is NULL"));
}

TEST_F(WmiAccessTest, HardDiskInfoListsEveryDiskInTheServicesOrder)
{
    fake->rows = {
        {{"PNPDeviceID", WmiValue::String("BLOCK\\nvme0n1")}, {"Name", WmiValue::String("/dev/nvme0n1")},
         {"Index", WmiValue::Int32(0)}, {"Model", WmiValue::String("Fast")}},
        {{"PNPDeviceID", WmiValue()}, {"Name", WmiValue::String("/dev/sdb")}, {"Index", WmiValue::Int32(1)},
         {"Model", WmiValue()}},
    };
    // Get runs the disk query on the installed service and keeps one entry per row, in the order
    // returned.
    HardDiskInfo disks;
    disks.Get();
    ASSERT_TRUE(disks.IsOk());
    ASSERT_EQ(disks.GetCount(), 2);
    EXPECT_EQ(disks.GetPnpDeviceId(0), "BLOCK\\nvme0n1");
    // The integer Index comes back as text.
    EXPECT_EQ(disks.GetIndex(0), "0");
    EXPECT_EQ(disks.GetModel(0), "Fast");
    // A null value reads as an empty text.
    EXPECT_EQ(disks.GetPnpDeviceId(1), "");
    EXPECT_EQ(disks.GetName(1), "/dev/sdb");
    EXPECT_EQ(disks.GetIndex(1), "1");
    for (int outside : {-1, 2})
        EXPECT_EQ(disks.GetName(outside), "") << outside;

    fake->rows.clear();
    HardDiskInfo none;
    none.Get();
    // An empty result still counts as success; only a failed query leaves IsOk false.
    EXPECT_TRUE(none.IsOk());
    EXPECT_EQ(none.GetCount(), 0);

    fake->queryResult = platform::kWmiFailed;
    HardDiskInfo failed;
    failed.Get();
    EXPECT_FALSE(failed.IsOk());
    EXPECT_EQ(failed.GetCount(), 0);
}

}  // namespace
