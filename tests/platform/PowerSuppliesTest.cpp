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
// with a link to it in the class folder. An attribute whose content is
// kFolder is made a folder.
using Tree = std::map<std::string, std::string>;
// Content that makes BuildTree create a directory where an attribute file would be, so reading
// that attribute fails.
const std::string kFolder = "<folder>";

// For example, "BAT0/type" is written to devices/platform/BAT0/power_supply/BAT0/type with a
// trailing newline, as sysfs shows it. class/power_supply/BAT0 links to
// ../../devices/platform/BAT0/power_supply/BAT0. The result is the class folder, the path
// ReadPowerSupplies takes.
wxString BuildTree(const testsupport::TempFolder& root, const Tree& tree)
{
    fs::create_directories(root.FsPath() / "class" / "power_supply");
    for (const auto& [attribute, content] : tree) {
        // The supply is the text before the first slash; all attributes of one supply share a
        // device folder.
        const std::string supply = attribute.substr(0, attribute.find('/'));
        const std::string path = "devices/platform/" + supply + "/power_supply/" + attribute;
        if (content == kFolder)
            fs::create_directories(root.FsPath() / path);
        else
            root.Write(path, content + "\n");
        const fs::path link = root.FsPath() / "class" / "power_supply" / supply;
        // A later attribute of the same supply finds the link already there.
        // create_directory_symlink throws if the link exists, so it is skipped.
        if (!fs::is_symlink(link))
            fs::create_directory_symlink("../../devices/platform/" + supply + "/power_supply/" + supply, link);
    }
    return root.File("class/power_supply");
}

// Passed to value_or, this turns an empty optional into -1, so EXPECT_NEAR against it checks that
// no value was produced.
constexpr double kUnknown = -1.0;

struct SupplyCase {
    const char* name;
    Tree tree;
    // The count of supplies read as batteries, including those whose charge is unknown.
    size_t batteries;
    double level;  // kUnknown: no battery's charge is known
    // As the cases show: 1 with machine mains or USB online, 0 with machine mains offline, 255
    // when no such supply says.
    int acLineStatus;
    bool onAc;
    double firstCharge;  // of the first battery in order; kUnknown as above
    double firstWear;    // 1 - full / designed of the first battery; -1 not checked
};

// For example, full 4000000 and designed 5000000 give 1 - 0.8 = 0.2. An unknown or zero design
// gives 0.
double WearOf(const platform::BatteryState& battery)
{
    return battery.designed > 0.0 ? 1.0 - battery.fullCharged / battery.designed : 0.0;
}

TEST(PowerSuppliesTest, ReadsEveryKindOfTreeRight)
{
    // Charges in µAh become energies at the design voltage, else the present one. BAT1's 5.25 Ah
    // at 12 V is 63 Wh of 126, and BAT0 adds 48 of 60, giving 111/186. A battery known only by
    // capacity weighs as the mean of the sized ones: (30+20+50)/(60+40+50) = 100/150. A zero full
    // value falls back to design, giving (20+30)/(40+40) = 0.625 and wear 0. "nan", "-5", "full",
    // "0x10" and "1.5e6" are all refused, so such a battery counts but adds no charge.
    const SupplyCase cases[] = {
        {"a battery above full is full at what it holds",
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
        {"a battery of unknown size weighs as much as the mean of the known ones, not their sum",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "30000000"}, {"BAT0/energy_full", "60000000"},
          {"BAT1/type", "Battery"}, {"BAT1/energy_now", "20000000"}, {"BAT1/energy_full", "40000000"},
          {"BAT2/type", "Battery"}, {"BAT2/capacity", "100"}},
         3, 100.0 / 150.0, 255, true, 0.5, -1},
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
        {"nan, negative and other text are refused; a battery of such text alone still counts",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "nan"}, {"BAT0/energy_full", "40000"},
          {"BAT0/energy_full_design", "-5"}, {"BAT0/capacity", "50"}, {"BAT1/type", "Battery"},
          {"BAT1/capacity", "full"}, {"BAT1/energy_now", "1.5e6"}},
         2, 0.5, 255, true, 0.5, 0.0},
        // A charge that cannot be read or parsed is unknown, never empty:
        // read as 0 it would end a battery run at once.
        {"energy_now missing beside energy_full",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/energy_full", "50000000"}}, 1, kUnknown,
         255, false, kUnknown, -1},
        {"energy_now a folder",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", kFolder}, {"BAT0/energy_full", "50000000"}}, 1, kUnknown,
         255, true, kUnknown, -1},
        {"energy_now unreadable as text",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "\xff\xfe"}, {"BAT0/energy_full", "50000000"}}, 1,
         kUnknown, 255, true, kUnknown, -1},
        {"charge_now in hexadecimal",
         {{"BAT0/type", "Battery"}, {"BAT0/charge_now", "0x10"}, {"BAT0/charge_full", "4000000"}}, 1, kUnknown, 255,
         true, kUnknown, -1},
        {"charge_now negative",
         {{"BAT0/type", "Battery"}, {"BAT0/charge_now", "-1000"}, {"BAT0/charge_full", "4000000"}}, 1, kUnknown, 255,
         true, kUnknown, -1},
        {"a battery that reports capacity_level alone is a battery of unknown charge",
         {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/capacity_level", "Low"}}, 1,
         kUnknown, 0, false, kUnknown, -1},
        {"an unknown battery leaves the level to the known one",
         {{"BAT0/type", "Battery"}, {"BAT0/charge_now", "0x10"}, {"BAT0/charge_full", "4000000"},
          {"BAT1/type", "Battery"}, {"BAT1/energy_now", "10000"}, {"BAT1/energy_full", "40000"}},
         2, 0.25, 255, true, kUnknown, -1},
        {"a battery holding more than its full charge but less than designed wears from what it holds",
         {{"BAT0/type", "Battery"}, {"BAT0/charge_now", "4600000"}, {"BAT0/charge_full", "4000000"},
          {"BAT0/charge_full_design", "5000000"}},
         1, 1.0, 255, true, 1.0, 0.08},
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
         2, 0.25, 255, true, kUnknown, 0.1},
    };
    // Each case gets a fresh folder, so no supply or link carries over.
    for (const SupplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder root;
        const PowerReport report = ReadPowerSupplies(BuildTree(root, c.tree));
        // The class folder always exists here, so the device list is always obtained.
        EXPECT_TRUE(report.deviceListObtained);
        ASSERT_EQ(c.batteries, report.batteries.size());
        // The level is the combined fraction of all batteries whose charge is known; kUnknown when
        // none is.
        EXPECT_NEAR(c.level, report.Level().value_or(kUnknown), 1e-9);
        EXPECT_EQ(c.acLineStatus, report.acLineStatus);
        // False as soon as any battery is discharging. When no machine supply tells, 255 is paired
        // with the batteries' verdict.
        EXPECT_EQ(c.onAc, report.onAc);
        // The first battery in natural order, so BAT2 (0.9) precedes BAT10. Every case has at
        // least one battery, which the size assertion above guarantees before indexing.
        EXPECT_NEAR(c.firstCharge, report.batteries[0].Charge().value_or(kUnknown), 1e-9);
        // A firstWear of -1 skips the wear check for cases that do not pin it.
        if (c.firstWear >= 0.0) {
            EXPECT_NEAR(c.firstWear, WearOf(report.batteries[0]), 1e-9);
        }
    }
}

TEST(PowerSuppliesTest, NamesSortWithTheirNumbersAsNumbers)
{
    using platform::NaturalLess;
    // Digit runs compare as numbers, so 2 sorts before 10.
    EXPECT_TRUE(NaturalLess("BAT2", "BAT10"));
    EXPECT_FALSE(NaturalLess("BAT10", "BAT2"));
    // Equal numbers with different digit counts still get a strict order, shorter first. The
    // ordering stays strict weak, as sorting requires.
    EXPECT_TRUE(NaturalLess("BAT0", "BAT00"));  // equal numbers still order one way
    EXPECT_FALSE(NaturalLess("BAT00", "BAT0"));
    EXPECT_TRUE(NaturalLess("AC", "BAT0"));
    // A name that is a prefix of another sorts first.
    EXPECT_TRUE(NaturalLess("BAT1", "BAT1a"));
    // A name is never less than itself.
    EXPECT_FALSE(NaturalLess("BAT1", "BAT1"));
}

}  // namespace
