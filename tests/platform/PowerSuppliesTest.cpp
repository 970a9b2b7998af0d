// Batteries and external power read from small power-supply trees laid out as
// /sys has them: the class folder holds symbolic links into the device tree.
#include "platform/PowerSupplies.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using platform::PowerReport;
using platform::ReadPowerSupplies;

namespace fs = std::filesystem;

namespace {

// "<supply>/<attribute>" -> content; every supply becomes a device folder
// with a link to it in the class folder.
using Tree = std::map<std::string, std::string>;

wxString BuildTree(const testsupport::TempFolder& root, const Tree& tree)
{
    fs::create_directories(root.FsPath() / "class" / "power_supply");
    for (const auto& [attribute, content] : tree) {
        const std::string supply = attribute.substr(0, attribute.find('/'));
        root.Write("devices/platform/" + supply + "/power_supply/" + attribute, content + "\n");
        const fs::path link = root.FsPath() / "class" / "power_supply" / supply;
        if (!fs::is_symlink(link))
            fs::create_directory_symlink("../../devices/platform/" + supply + "/power_supply/" + supply, link);
    }
    return root.File("class/power_supply");
}

struct SupplyCase {
    const char* name;
    Tree tree;
    size_t batteries;
    double level;
    int acLineStatus;
    bool onAc;
    double firstCharge;  // of the first battery in order
    double firstWear;    // 1 - full / designed of the first battery; -1 not checked
};

double WearOf(const platform::BatteryState& battery)
{
    return battery.designed > 0.0 ? 1.0 - battery.fullCharged / battery.designed : 0.0;
}

TEST(PowerSuppliesTest, ReadsEveryKindOfTreeRight)
{
    const SupplyCase cases[] = {
        {"a battery above full stays within 0 and 1",
         {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Full"},
          {"BAT0/charge_now", "5000000"}, {"BAT0/charge_full", "4000000"}, {"BAT0/capacity", "110"}},
         1, 1.0, 1, true, 1.0, -1},
        {"energy and charge are added as energies at the design voltage",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "48000000"}, {"BAT0/energy_full", "60000000"},
          {"BAT1/type", "Battery"}, {"BAT1/charge_now", "5250000"}, {"BAT1/charge_full", "10500000"},
          {"BAT1/voltage_min_design", "12000000"}, {"BAT1/voltage_now", "11000000"}},
         2, 111.0 / 186.0, 255, true, 0.8, -1},
        {"else at the present voltage",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "48000000"}, {"BAT0/energy_full", "60000000"},
          {"BAT1/type", "Battery"}, {"BAT1/charge_now", "5250000"}, {"BAT1/charge_full", "10500000"},
          {"BAT1/voltage_now", "12000000"}},
         2, 111.0 / 186.0, 255, true, 0.8, -1},
        {"a battery known by its capacity alone weighs as much as the other",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "30000000"}, {"BAT0/energy_full", "60000000"},
          {"BAT1/type", "Battery"}, {"BAT1/capacity", "100"}},
         2, 0.75, 255, true, 0.5, -1},
        {"a full value of 0 falls back to the design value",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "20000"}, {"BAT0/energy_full", "0"},
          {"BAT0/energy_full_design", "40000"}, {"BAT1/type", "Battery"}, {"BAT1/energy_now", "30000"},
          {"BAT1/energy_full", "40000"}},
         2, 0.625, 255, true, 0.5, 0.0},
        {"then to the capacity",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "20000"}, {"BAT0/capacity", "50"}}, 1, 0.5, 255, true, 0.5,
         -1},
        {"any discharging battery means on battery, whatever sorts last",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "40"}, {"BAT1/type", "Battery"},
          {"BAT1/status", "Full"}, {"BAT1/capacity", "100"}},
         2, 0.7, 255, false, 0.4, -1},
        {"the wear stays known without charge_now",
         {{"BAT0/type", "Battery"}, {"BAT0/charge_full", "4000000"}, {"BAT0/charge_full_design", "5000000"},
          {"BAT0/capacity", "80"}},
         1, 0.8, 255, true, 0.8, 0.2},
        {"nan, negative and other text are refused",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "nan"}, {"BAT0/energy_full", "40000"},
          {"BAT0/energy_full_design", "-5"}, {"BAT0/capacity", "50"}, {"BAT1/type", "Battery"},
          {"BAT1/capacity", "full"}, {"BAT1/energy_now", "1.5e6"}},
         1, 0.5, 255, true, 0.5, 0.0},
        {"a USB port online as programmable counts as online",
         {{"usb/type", "USB"}, {"usb/online", "2"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"},
          {"BAT0/capacity", "30"}},
         1, 0.3, 1, true, 0.3, -1},
        {"a device's mains supply is not the machine's",
         {{"dock/type", "Mains"}, {"dock/scope", "Device"}, {"dock/online", "1"}, {"AC/type", "Mains"},
          {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "30"}},
         1, 0.3, 0, false, 0.3, -1},
        {"a mains supply without online is unknown and the batteries tell",
         {{"AC/type", "Mains"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "30"}},
         1, 0.3, 255, false, 0.3, -1},
        {"BAT2 comes before BAT10",
         {{"BAT10/type", "Battery"}, {"BAT10/capacity", "10"}, {"BAT2/type", "Battery"}, {"BAT2/capacity", "90"}},
         2, 0.5, 255, true, 0.9, -1},
        {"a battery that tells its size but not its charge keeps its wear and leaves the level alone",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_full", "45000"}, {"BAT0/energy_full_design", "50000"},
          {"BAT1/type", "Battery"}, {"BAT1/energy_now", "10000"}, {"BAT1/energy_full", "40000"}},
         2, 0.25, 255, true, 0.0, 0.1},
    };
    for (const SupplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder root;
        const PowerReport report = ReadPowerSupplies(BuildTree(root, c.tree));
        EXPECT_TRUE(report.deviceListObtained);
        ASSERT_EQ(c.batteries, report.batteries.size());
        EXPECT_NEAR(c.level, report.Level(), 1e-9);
        EXPECT_EQ(c.acLineStatus, report.acLineStatus);
        EXPECT_EQ(c.onAc, report.onAc);
        EXPECT_NEAR(c.firstCharge, report.batteries[0].Charge(), 1e-9);
        if (c.firstWear >= 0.0) {
            EXPECT_NEAR(c.firstWear, WearOf(report.batteries[0]), 1e-9);
        }
    }
}

TEST(PowerSuppliesTest, NamesSortWithTheirNumbersAsNumbers)
{
    using platform::NaturalLess;
    EXPECT_TRUE(NaturalLess("BAT2", "BAT10"));
    EXPECT_FALSE(NaturalLess("BAT10", "BAT2"));
    EXPECT_TRUE(NaturalLess("BAT0", "BAT00"));  // equal numbers still order one way
    EXPECT_FALSE(NaturalLess("BAT00", "BAT0"));
    EXPECT_TRUE(NaturalLess("AC", "BAT0"));
    EXPECT_TRUE(NaturalLess("BAT1", "BAT1a"));
    EXPECT_FALSE(NaturalLess("BAT1", "BAT1"));
}

}  // namespace
