// Collecting the description: the report of this machine's stand-in library
// built from a made-up /proc and /sys tree, the collected facts from the same
// tree, and the failures of the library.
#include "platform/LinuxWmi.h"
#include "helpers/SystemReport.h"
#include "platform/PciIds.h"
#include "sysdesc/SysDesController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/sysdesc/FakeWmi.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <map>

using testsupport::LogCapture;
using testsupport::TempFolder;

namespace {

// A notebook's device tree: one processor package with two cores, a battery,
// two disks (one removable), an adapter, a connected panel, a camera and a
// wireless interface.
class MachineTree {
public:
    // Each Put writes one file below a fresh temporary root and creates its folders. The values
    // are picked so that the tests' expectations can be traced: 8388608 kB of memory is 8192 MB,
    // and adding the 1048576 kB of swap gives the 9216 MB of virtual memory the first test
    // expects.
    MachineTree()
    {
        // Two processor entries share a physical id and a model; the expected clock is 2400 MHz
        // from 2400.4.
        Put("proc/cpuinfo",
            "processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2400.4\nphysical id\t: 0\ncpu cores\t: 2\n\n"
            "processor\t: 1\nmodel name\t: Test CPU\ncpu MHz\t\t: 2400.4\nphysical id\t: 0\ncpu cores\t: 2\n");
        Put("proc/meminfo", "MemTotal:        8388608 kB\nSwapTotal:       1048576 kB\n");
        Put("proc/sys/kernel/osrelease", "6.1.0-test\n");
        Put("etc/os-release", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        Put("sys/class/dmi/id/board_vendor", "Board Co\n");
        Put("sys/class/dmi/id/board_name", "NB-1\n");
        Put("sys/class/dmi/id/bios_vendor", "Firmware Inc\n");
        Put("sys/class/dmi/id/bios_version", "1.07\n");
        Put("sys/class/dmi/id/bios_date", "03/04/2023\n");
        Put("sys/class/power_supply/AC/type", "Mains\n");
        Put("sys/class/power_supply/BAT0/type", "Battery\n");
        Put("sys/class/power_supply/BAT0/manufacturer", "Cells\n");
        Put("sys/class/power_supply/BAT0/model_name", "B45\n");
        Put("sys/class/power_supply/BAT0/serial_number", "77\n");
        // These energy values come back as the designed and full-charge capacities 45000 and
        // 40000, a thousandth of what is written.
        Put("sys/class/power_supply/BAT0/energy_full_design", "45000000\n");
        Put("sys/class/power_supply/BAT0/energy_full", "40000000\n");
        Put("sys/class/power_supply/BAT0/capacity", "81\n");
        // 1000215216 sectors of 512 bytes are about 512 GB, the size the disk list shows. Only
        // this disk appears in that list, though the disk policies hold two entries.
        Disk("nvme0n1", "1000215216", "0", "0", "Fast NVMe");
        // This reads as write cache Enabled for the first policy disk; the second disk, without
        // this file, reads Default.
        Put("sys/block/nvme0n1/queue/write_cache", "write back\n");
        Disk("sdb", "60437492", "1", "1", "Stick");
        Put("sys/block/loop0/size", "100\n");
        Put("sys/class/drm/card0/device/vendor", "0x8086\n");
        Put("sys/class/drm/card0/device/device", "0x9a49\n");
        // This is a connected panel: its first mode, 1920x1080, becomes the current resolution,
        // and while it is there the X display helper's output is not used.
        Put("sys/class/drm/card0-eDP-1/status", "connected\n");
        Put("sys/class/drm/card0-eDP-1/modes", "1920x1080\n1280x720\n");
        Put("sys/class/video4linux/video0/name", "Integrated Camera\n");
        // Only wlan0 is named among the adapters; it has no address files, so its address reads
        // Disabled.
        Put("sys/class/net/lo/operstate", "unknown\n");
        Put("sys/class/net/wlan0/operstate", "up\n");
    }

    wxString Root() const { return tree.Path(); }

private:
    // This can be called from const members because TempFolder::Write is const.
    void Put(const wxString& path, const wxString& text) const { tree.Write(path, text); }
    void Disk(const wxString& name, const wxString& sectors, const wxString& removable, const wxString& rotational,
              const wxString& model) const
    {
        Put("sys/block/" + name + "/size", sectors + "\n");
        Put("sys/block/" + name + "/removable", removable + "\n");
        Put("sys/block/" + name + "/queue/rotational", rotational + "\n");
        Put("sys/block/" + name + "/device/model", model + "\n");
    }

    TempFolder tree;
};

// Parses text and builds a controller on the document's root. A parse failure is recorded together
// with the text, and the controller is built regardless.
std::unique_ptr<SysDesController> HolderOf(const wxString& text)
{
    Xml2Document document;
    EXPECT_TRUE(document.LoadFromString(text, false)) << text;
    return std::make_unique<SysDesController>(document.GetRoot());
}

TEST(SystemReportTest, DescribesTheMachineInTheNewestLayout)
{
    MachineTree machine;
    // The report's first line is cut off and the rest is wrapped in a sysinfo element, the form
    // the controller parses; the other tests wrap it the same way.
    const wxString report = wxString::FromUTF8(programs::SystemReport(machine.Root().utf8_string()).Build());
    auto holder = HolderOf("<sysinfo>" + report.AfterFirst('\n') + "</sysinfo>");
    EXPECT_EQ(holder->GetParserIndex(), 22);
    EXPECT_EQ(holder->GetCpuName(), "Test CPU");
    EXPECT_EQ(holder->GetCpuClock(), "2400 MHz");
    EXPECT_EQ(holder->GetMemoryCapacity(), 8192);
    EXPECT_EQ(holder->GetVirtualMemory(), "9216 MB");
    EXPECT_EQ(holder->GetMotherboardModel(), "NB-1");
    // The BIOS text keeps a leading space, and the board vendor file does not enter the
    // motherboard model.
    EXPECT_EQ(holder->GetBiosInfo(), " Firmware Inc 1.07 03/04/2023");
    EXPECT_EQ(holder->GetOsName(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(holder->GetKernelVersion(), "6.1.0-test");
    EXPECT_EQ(holder->GetCurrentResolution(), "1920 x 1080");
    EXPECT_TRUE(holder->HasBatteryLifePercent());
    EXPECT_EQ(holder->GetDesignedCapacity(0), 45000);
    EXPECT_EQ(holder->GetFullChargedCapacity(0), 40000);
    wxArrayString identities, disks, names, addresses;
    holder->GetBatteryIdentities(identities);
    EXPECT_EQ(wxJoin(identities, '|'), " Cells B45 77");
    holder->GetDisks(disks);
    EXPECT_EQ(wxJoin(disks, '|'), "512 GB Fast NVMe");
    holder->GetNetworkAdapters(names, addresses);
    EXPECT_EQ(wxJoin(names, '|'), "wlan0");
    EXPECT_EQ(wxJoin(addresses, '|'), "Disabled");
}

// The power policy of a Linux notebook: its backlight, its power profile or
// governor, its desktop's idle dimming, on a made-up tree.
TEST(SystemReportTest, StatesThePowerPolicyAndTheDisplaySettingsOfLinux)
{
    // gsettings as a GNOME session answers it.
    std::map<std::string, std::string> gnome = {
        {"org.gnome.settings-daemon.plugins.power idle-dim", "true\n"},
        {"org.gnome.settings-daemon.plugins.power idle-brightness", "30\n"},
        {"org.gnome.desktop.session idle-delay", "uint32 300\n"},
    };
    // Stands in for running gsettings. It answers only a four-argument get of a known schema and
    // key, with the exact text a session prints, and returns false for anything else.
    const programs::CommandRunner gsettings = [&](const std::vector<std::string>& argv, std::string& output) {
        if (argv.size() != 4 || argv[0] != "/usr/bin/gsettings" || argv[1] != "get" || !gnome.count(argv[2] + " " + argv[3]))
            return false;
        output = gnome[argv[2] + " " + argv[3]];
        return true;
    };
    // desktops is the desktop list the report is given; simulated points the settings at the
    // tree's sim folder.
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string desktops;
        bool simulated;
        const char* policy;
        const char* brightness;
        const char* dimmed;
        const char* dimAfter;
    };
    const std::map<std::string, std::string> backlight = {
        {"sys/class/backlight/intel_backlight/brightness", "600\n"},
        {"sys/class/backlight/intel_backlight/max_brightness", "1200\n"}};
    // Adds the backlight at 600 of 1200, which the cases expect as 50.
    auto with = [&](std::map<std::string, std::string> more) {
        more.insert(backlight.begin(), backlight.end());
        return more;
    };
    // The GNOME answers are used for ubuntu:GNOME but not for KDE, though the runner would answer
    // either. The idle delay, printed as uint32 300, is expected as " 300". The simulated
    // notebook's 3 of 4 gives 75, and its profile comes from services.ini. With nothing known the
    // policy is empty and the rest Unknown.
    const Case cases[] = {
        {"profile and GNOME dimming", with({{"var/lib/power-profiles-daemon/state.ini", "[State]\nProfile=balanced\n"}}),
         "ubuntu:GNOME", false, "Power profile: balanced", "50", "30", " 300"},
        {"governor, no desktop that dims",
         with({{"sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n"}}), "KDE", false,
         "CPU governor: powersave", "50", "Unknown", "Unknown"},
        {"simulated notebook", {{"sim/sys/class/backlight/panel/brightness", "3\n"},
                                {"sim/sys/class/backlight/panel/max_brightness", "4\n"},
                                {"sim/services.ini", "updatetimers=paused\npowerprofile=power-saver\n"}},
         "GNOME", true, "Power profile: power-saver", "75", "Unknown", "Unknown"},
        {"nothing known", {}, "", false, "", "Unknown", "Unknown", "Unknown"},
    };
    // Each case gets a fresh tree with its own battery entry, so no case sees another's files.
    for (const Case& c : cases) {
        TempFolder tree;
        tree.Write("sys/class/power_supply/BAT0/type", "Battery\n");
        for (const auto& [path, text] : c.files)
            tree.Write(path, wxString::FromUTF8(text));
        programs::SettingsSource settings;
        settings.simulatedMachine = c.simulated ? tree.File("sim").utf8_string() : std::string();
        settings.currentDesktops = c.desktops;
        settings.run = gsettings;
        // The empty second argument means no display helper is given.
        const std::string report = programs::SystemReport(tree.Path().utf8_string(), "", settings).Build();
        auto holder = HolderOf("<sysinfo>" + wxString::FromUTF8(report).AfterFirst('\n') + "</sysinfo>");
        EXPECT_EQ(holder->GetPowerPolicyName(), c.policy) << c.name;
        EXPECT_EQ(holder->GetBrightnessOnBattery(), c.brightness) << c.name;
        EXPECT_EQ(holder->GetDimmedBrightnessOnBattery(), c.dimmed) << c.name;
        EXPECT_EQ(holder->GetDimAfterOnBattery(), c.dimAfter) << c.name;
    }

    // A desktop that does not dim.
    gnome["org.gnome.settings-daemon.plugins.power idle-dim"] = "false\n";
    // The runner holds gnome by reference, so it now answers idle-dim false; the delay is then
    // expected as " 0", even on a tree with no battery entry.
    TempFolder tree;
    programs::SettingsSource settings{std::string(), "GNOME", gsettings};
    const std::string report = programs::SystemReport(tree.Path().utf8_string(), "", settings).Build();
    EXPECT_EQ(HolderOf("<sysinfo>" + wxString::FromUTF8(report).AfterFirst('\n') + "</sysinfo>")->GetDimAfterOnBattery(),
              " 0");
}

TEST(SystemReportTest, GraphicsAdaptersAreNamedFromThePciIdDatabase)
{
    MachineTree machine;
    TempFolder tree;
    // Device lines belong to the vendor line above them. The 9a49 under 1002, the two-tab
    // subsystem line and the class section after C must not match.
    const wxString database = "# comment\n"
                              "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
                              "\t9a49  Not this vendor's device\n"
                              "8086  Intel Corporation\n"
                              "\t1234  Another device\n"
                              "\t\t9a49 0001  A subsystem, not a device\n"
                              "\t9a49  TigerLake-LP GT2 [Iris Xe Graphics]\n"
                              "C 03  Display controller\n"
                              "\t00  VGA compatible controller\n";
    tree.Write("db/pci.ids", database);
    const std::string file = tree.File("db/pci.ids").utf8_string();
    // Ids match with or without 0x and in either case. An absent device, a shorter id that is a
    // prefix, and a missing file all give an empty name.
    EXPECT_EQ(platform::PciDeviceName(file, "0x8086", "0x9a49"), "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]");
    EXPECT_EQ(platform::PciDeviceName(file, "8086", "9A49"), "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]");
    EXPECT_EQ(platform::PciDeviceName(file, "0x8086", "0x0001"), "");
    EXPECT_EQ(platform::PciDeviceName(file, "0x8086", "0x9a4"), "");
    EXPECT_EQ(platform::PciDeviceName(tree.File("none.ids").utf8_string(), "0x8086", "0x9a49"), "");

    // Without the database the adapter keeps its driver and ids; with it, its name.
    const std::string root = machine.Root().utf8_string();
    wxArrayString adapters;
    HolderOf("<sysinfo>" + wxString::FromUTF8(programs::SystemReport(root).Build()).AfterFirst('\n') + "</sysinfo>")
        ->GetDisplayAdapters(adapters);
    // Without a database the adapter is described by its vendor and device ids.
    EXPECT_EQ(wxJoin(adapters, '|'), "Display adapter (8086:9a49)");
    // The report finds the database at usr/share/hwdata/pci.ids below the system root it is given.
    wxFileName::Mkdir(machine.Root() + "/usr/share/hwdata", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxCopyFile(tree.File("db/pci.ids"), machine.Root() + "/usr/share/hwdata/pci.ids");
    adapters.clear();
    HolderOf("<sysinfo>" + wxString::FromUTF8(programs::SystemReport(root).Build()).AfterFirst('\n') + "</sysinfo>")
        ->GetDisplayAdapters(adapters);
    EXPECT_EQ(wxJoin(adapters, '|'), "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]");
}

TEST(SystemReportTest, AMachineWithoutBatteryHasNoBatteryPage)
{
    // An empty root gives no battery and a memory capacity of 0, rather than a failure.
    TempFolder empty;
    const wxString report = wxString::FromUTF8(programs::SystemReport(empty.Path().utf8_string()).Build());
    auto holder = HolderOf("<sysinfo>" + report.AfterFirst('\n') + "</sysinfo>");
    EXPECT_FALSE(holder->HasBatteryLifePercent());
    EXPECT_EQ(holder->GetMemoryCapacity(), 0);
}

// A display helper that prints what it is given and exits with `code`.
wxString DisplayHelper(const TempFolder& folder, const wxString& output, int code)
{
    // The script is rewritten at the same path for each call; the shell's printf turns each
    // backslash-n in output into a line break.
    const wxString path = folder.File("display-info");
    folder.Write("display-info", wxString::Format("#!/bin/sh\nprintf '%s'\nexit %d\n", output, code));
    // The script is made executable so that it can be run as a command.
    EXPECT_EQ(0, chmod(path.utf8_str(), 0755));
    return path;
}

TEST(SystemReportTest, WithoutAConnectedPanelTheXDisplayDescribesTheMonitor)
{
    TempFolder empty, bin;
    // 271 x 203 mm has a diagonal of about 338.6 mm, or 13.33 inches, shown as 13.3; without a
    // size the display size is Unknown. A failing exit, or a display line alone, leaves the
    // resolution section out entirely.
    const struct {
        const char* output;
        int code;
        const char* resolution;
        const char* model;
        const char* size;
    } cases[] = {
        {"display=:7\\nresolution=1024 x 768\\nsize=271 x 203\\n", 0, "1024 x 768", "X display :7", "13.3\""},
        {"display=:7\\nresolution=800 x 600\\n", 0, "800 x 600", "X display :7", "Unknown"},
        // No display to open, or nothing usable printed: no monitor at all.
        {"", 1, "", "", ""},
        {"display=:7\\n", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string helper = DisplayHelper(bin, c.output, c.code).utf8_string();
        const wxString report = wxString::FromUTF8(programs::SystemReport(empty.Path().utf8_string(), helper).Build());
        auto holder = HolderOf("<sysinfo>" + report.AfterFirst('\n') + "</sysinfo>");
        EXPECT_EQ(report.Contains("Current Resolution"), *c.resolution != 0) << report;
        if (*c.resolution) {
            EXPECT_EQ(holder->GetCurrentResolution(), c.resolution);
            EXPECT_EQ(holder->GetMonitorModel(), c.model);
            EXPECT_EQ(holder->GetDisplaySize(), c.size);
        }
    }
}

TEST(SystemReportTest, AConnectedPanelIsNotAskedOfTheXDisplay)
{
    MachineTree machine;
    TempFolder bin;
    // The helper would claim a 1 x 1 display; the panel's 1920 x 1080 must win, and no X display
    // may be named.
    const std::string helper = DisplayHelper(bin, "display=:7\\nresolution=1 x 1\\n", 0).utf8_string();
    const wxString report = wxString::FromUTF8(programs::SystemReport(machine.Root().utf8_string(), helper).Build());
    EXPECT_FALSE(report.Contains("X display")) << report;
    EXPECT_TRUE(report.Contains("1920 x 1080"));
}

class CollectionTest : public ::testing::Test {
protected:
    // Points the controller at the built library, a report copy inside output and the made-up
    // tree. TW_PROGRAMS_DIR is a string literal joined to the file name at compile time.
    CollectionTest()
    {
        holder.SetLibraryPath(TW_PROGRAMS_DIR "/libsiw.so");
        holder.SetReportCopyPath(output.File("test.xml"));
        holder.SetSystemRoot(machine.Root());
    }
    // Members are built in declaration order, so machine exists before wmi reads its root, and
    // output exists before the constructor body uses it.
    MachineTree machine;
    sysdesctest::InstalledWmi wmi{
        std::make_unique<platform::LinuxWmiLocator>(platform::WmiSources::Below(machine.Root()))};
    TempFolder output;
    SysDesController holder;
};

TEST_F(CollectionTest, CollectsTheReportAndTheFactsOfTheMachine)
{
    LogCapture log;
    // true makes the query go through the library; the log line, parser index and title are the
    // ones this library's report gives.
    ASSERT_TRUE(holder.QuerySysDesc(true));
    EXPECT_TRUE(log.Contains("SysDesController::QuerySysDesc: system description complete"));
    EXPECT_EQ(holder.GetParserIndex(), 22);
    EXPECT_EQ(holder.GetReportTitle(), "SIW SDK 2019 32-bit v9.2.0618");

    // The copy of the raw report is written to test.xml with a report root, separate from the
    // sysinfo text that ToString gives.
    Xml2Document copy;
    EXPECT_TRUE(copy.Load(output.File("test.xml"), false));
    EXPECT_EQ(copy.GetRoot().GetName(), "report");

    // In this round trip, ToString's text is parsed back into a new controller, as a saved result
    // would be.
    auto rebuilt = HolderOf(holder.ToString());
    EXPECT_EQ(rebuilt->GetParserIndex(), 22);
    wxArrayString adapters;
    EXPECT_TRUE(rebuilt->GetDisplayAdapters(adapters));
    Xml2Document described;
    ASSERT_TRUE(described.LoadFromString(holder.ToString(), false));
    EXPECT_EQ(described.GetNodeContent("/sysinfo/additional/graphics/item/Description"), "Display adapter (8086:9a49)");
    EXPECT_EQ(described.GetNodeContent("/sysinfo/additional/HDVideoCapture/item/Name"), "Integrated Camera");
    const Xml2NodeList disks = described.SelectNodes("/sysinfo/additional/DiskDrivePolicies/Disk");
    ASSERT_EQ(disks.GetCount(), 2u);
    EXPECT_EQ(disks[0].GetAttribute("Name"), "/dev/nvme0n1");
    EXPECT_EQ(rebuilt->GetWriteCacheSetting(0), "Enabled");
    EXPECT_EQ(rebuilt->GetCachePowerProtected(0), "Default");
    EXPECT_EQ(rebuilt->GetWriteCacheSetting(1), "Default");
    EXPECT_EQ(rebuilt->GetTamperProtection(), "Not Available");
    // Windows' own settings are not claimed of this machine.
    EXPECT_EQ(rebuilt->GetWindowsDefender(), "Not Available");
    EXPECT_EQ(rebuilt->GetVisualEffects(), "Unknown");
    EXPECT_EQ(described.GetNodeContent("/sysinfo/additional/ProcessorScheduling/QuantumDuration"), "Unknown");
}

TEST_F(CollectionTest, WithoutTheLibraryTheDescriptionIsAnEmptySysinfo)
{
    // false skips the library. The query still succeeds, leaves a sysinfo root with no children,
    // and writes no report copy.
    ASSERT_TRUE(holder.QuerySysDesc(false));
    auto rebuilt = HolderOf(holder.ToString());
    EXPECT_EQ(rebuilt->GetCpuName(), "Unknown");
    Xml2Document described;
    ASSERT_TRUE(described.LoadFromString(holder.ToString(), false));
    EXPECT_FALSE(described.GetRoot().GetFirstChild().IsValid());
    EXPECT_FALSE(wxFileName::FileExists(output.File("test.xml")));
}

// Whatever the simulated notebook's folder says of it (its battery, an
// administrator), its description says that it is simulated.
TEST_F(CollectionTest, OnTheSimulatedNotebookTheDescriptionSaysSoWithOrWithoutTheLibrary)
{
    TempFolder notebook;
    // All four combinations of the variable and the library are tried. ScopedEnv unsets the
    // variable at construction and restores it when each iteration ends, so only the simulated
    // rounds see it.
    for (const bool simulated : {false, true}) {
        for (const bool useSiw : {false, true}) {
            SCOPED_TRACE(wxString::Format("simulated %d, library %d", simulated, useSiw));
            testsupport::ScopedEnv chosen("TIDEWELL_SIMULATED_MACHINE");
            if (simulated)
                chosen.Set(notebook.Path());
            // A new controller each round, so no state carries over from one query to the next.
            SysDesController collected;
            collected.SetLibraryPath(TW_PROGRAMS_DIR "/libsiw.so");
            collected.SetReportCopyPath(output.File("test.xml"));
            collected.SetSystemRoot(machine.Root());
            ASSERT_TRUE(collected.QuerySysDesc(useSiw));
            EXPECT_EQ(simulated, collected.IsSimulatedMachine());
            // As the browser reads it from a result file.
            EXPECT_EQ(simulated, HolderOf(collected.ToString())->IsSimulatedMachine()) << collected.ToString();
        }
    }
}

TEST_F(CollectionTest, AnUnusableLibraryFailsAndLeavesTheHolderEmpty)
{
    // A missing path and a bare file name both fail to load. A library that loads but lacks the
    // expected entry symbol fails later, with its own message.
    const struct {
        wxString library;
        const char* message;
    } cases[] = {
        {"/nonexistent/libsiw.so", "failed to load system description library"},
        {"libsiw.so", "failed to load system description library"},  // only by its path in bin
        {TW_PROGRAMS_DIR "/libQuillbox.so", "failed to get the main symbol from the system description library"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // Each failure must leave ToString empty and write no copy file.
        SysDesController failing;
        failing.SetLibraryPath(c.library);
        failing.SetReportCopyPath(output.File("test.xml"));
        EXPECT_FALSE(failing.QuerySysDesc(true)) << c.library;
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        EXPECT_EQ(failing.ToString(), "");
        EXPECT_FALSE(wxFileName::FileExists(output.File("test.xml")));
    }
}

TEST_F(CollectionTest, TheDiskWalkEndsAtADiskWhoseDeviceIsGone)
{
    using platform::WmiValue;
    auto fake = std::make_unique<sysdesctest::FakeWmiLocator>();
    auto disk = [](const char* pnp, const char* name) {
        return platform::WmiRow{{"PNPDeviceID", WmiValue::String(pnp)}, {"Name", WmiValue::String(name)},
                                {"Index", WmiValue::Int32(0)}, {"Model", WmiValue::String("M")}};
    };
    // The walk sees these rows. The row with an empty device id is left out, and the gone device
    // is listed with no children. The walk stops there, so sdb never appears.
    fake->rows = {disk("", "/dev/sr0"), disk("BLOCK\\gone", "/dev/gone"), disk("BLOCK\\sdb", "/dev/sdb")};
    // This fake is installed for this test's scope, after the fixture's locator; the expected
    // /dev/gone shows that its rows are the ones read.
    sysdesctest::InstalledWmi installed(std::move(fake));
    ASSERT_TRUE(holder.QuerySysDesc(false));
    // Without the library, the additional section is added only by this explicit call.
    holder.AddAdditional();
    Xml2Document described;
    ASSERT_TRUE(described.LoadFromString(holder.ToString(), false));
    const Xml2NodeList disks = described.SelectNodes("/sysinfo/additional/DiskDrivePolicies/Disk");
    ASSERT_EQ(disks.GetCount(), 1u);
    EXPECT_EQ(disks[0].GetAttribute("Name"), "/dev/gone");
    EXPECT_FALSE(disks[0].GetFirstChild().IsValid());
}

TEST_F(CollectionTest, DesktopCompositionIsUnknownWithoutADisplay)
{
    // Unsets DISPLAY for this test only; the destructor restores it.
    testsupport::ScopedEnv noDisplay("DISPLAY");
    ASSERT_TRUE(holder.QuerySysDesc(false));
    holder.AddAdditional();
    Xml2Document described;
    ASSERT_TRUE(described.LoadFromString(holder.ToString(), false));
    EXPECT_EQ(described.GetNodeContent("/sysinfo/additional/VisualEffects/EnableDesktopComposition"), "Unknown");
}

}  // namespace
