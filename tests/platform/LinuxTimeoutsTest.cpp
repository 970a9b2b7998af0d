// The idle sleep, the disks' standby and the page cache of a Linux machine on
// fake trees and fake command runners: nothing here changes this machine.
#include "platform/DesktopSettings.h"
#include "platform/DiskStandby.h"
#include "platform/IdleSleep.h"
#include "platform/KeyValueFile.h"
#include "platform/LinuxSettings.h"
#include "platform/SimulatedSettings.h"
#include "tests/support/Args.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <map>
#include <vector>

using namespace platform;
using testsupport::Args;
using testsupport::TempFolder;

namespace {

// A runner that records every command and answers from a script of its own.
struct FakeRunner {
    // Each argv in call order; tests compare it for exact sequences and use its size to prove a
    // command was not run.
    std::vector<wxArrayString> commands;
    // Exit code for each command, 0 by default; tests swap it to make chosen commands fail.
    std::function<int(const wxArrayString&, wxArrayString&)> answer = [](const wxArrayString&, wxArrayString&) {
        return 0;
    };

    // The returned runner captures this, so the FakeRunner must stay in place while the runner is
    // used. Every call reports Finished with answer's code as the exit status, and the int
    // argument is ignored.
    CommandRunner Runner()
    {
        return [this](const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int) {
            commands.push_back(argv);
            status = ExitStatus::Exited(answer(argv, output));
            return RunResult::Finished;
        };
    }
};

// gsettings of a desktop session, kept in a map.
struct FakeGsettings : FakeRunner {
    // Key name mapped to the value text gsettings prints; the schema argument is not checked, so
    // one map serves any schema.
    std::map<wxString, wxString> keys;

    FakeGsettings()
    {
        // "gsettings get schema key" on a known key prints its value, and "gsettings set schema
        // key value" stores the value verbatim; anything else, such as a get of an absent key,
        // exits with 1.
        answer = [this](const wxArrayString& argv, wxArrayString& output) {
            if (argv.size() == 4 && argv[1] == "get" && keys.count(argv[3])) {
                output.push_back(keys[argv[3]]);
                return 0;
            }
            if (argv.size() == 5 && argv[1] == "set") {
                keys[argv[3]] = argv[4];
                return 0;
            }
            return 1;
        };
    }
};

TEST(DesktopIdleSleepTest, TheRunningDesktopsSchemaIsChosen)
{
    // The session string is a colon-separated list, so "ubuntu:GNOME" is matched through its GNOME
    // part; KDE and an empty string have no schema and give nullptr.
    EXPECT_STREQ(DesktopIdleSleep::SchemaOf("ubuntu:GNOME")->schema, "org.gnome.settings-daemon.plugins.power");
    EXPECT_STREQ(DesktopIdleSleep::SchemaOf("X-Cinnamon")->schema, "org.cinnamon.settings-daemon.plugins.power");
    EXPECT_STREQ(DesktopIdleSleep::SchemaOf("MATE")->timeoutKey, "sleep-computer-ac");
    EXPECT_EQ(DesktopIdleSleep::SchemaOf("KDE"), nullptr);
    EXPECT_EQ(DesktopIdleSleep::SchemaOf(""), nullptr);
}

TEST(DesktopIdleSleepTest, ReadsAndSetsTheDesktopsIdleSleep)
{
    FakeGsettings gsettings;
    // Values in gsettings' printed forms, a typed "int32 1200" and a quoted "'suspend'", which Get
    // has to strip.
    gsettings.keys = {{"sleep-inactive-ac-timeout", "int32 1200"}, {"sleep-inactive-ac-type", "'suspend'"}};
    DesktopIdleSleep sleep(*DesktopIdleSleep::SchemaOf("GNOME"), gsettings.Runner());
    long seconds = -1;
    ASSERT_EQ(sleep.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 1200);

    // Turning idle sleep off changes only the action to "nothing", so the old timeout survives for
    // a later Set.
    ASSERT_EQ(sleep.Set(0), SettingAccess::kDone);
    EXPECT_EQ(gsettings.keys["sleep-inactive-ac-type"], "nothing");
    EXPECT_EQ(gsettings.keys["sleep-inactive-ac-timeout"], "int32 1200");  // kept for when it is turned on
    ASSERT_EQ(sleep.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 0);

    // A non-zero Set brings the action back to suspend, and Get reads the timeout with a get as
    // its last command.
    ASSERT_EQ(sleep.Set(600), SettingAccess::kDone);
    EXPECT_EQ(gsettings.keys["sleep-inactive-ac-type"], "suspend");
    ASSERT_EQ(sleep.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 600);
    EXPECT_EQ(gsettings.commands.back(),
              Args({"gsettings", "get", "org.gnome.settings-daemon.plugins.power", "sleep-inactive-ac-timeout"}));

    // Without a session the settings cannot be reached.
    gsettings.keys.clear();
    testsupport::LogCapture log;
    // With the keys gone every get exits 1, which Get reports as kFailed and logs.
    EXPECT_EQ(sleep.Get(seconds), SettingAccess::kFailed);
    EXPECT_TRUE(log.Contains("ended with exit code 1"));
}

TEST(DesktopIdleDelayTest, TheSessionsIdleDelayIsSetOnlyWhenItReadsBack)
{
    EXPECT_STREQ(DesktopIdleDelay::SchemaOf(DesktopFamilyOf("ubuntu:GNOME")), "org.gnome.desktop.session");
    EXPECT_STREQ(DesktopIdleDelay::SchemaOf(DesktopFamilyOf("X-Cinnamon")), "org.cinnamon.desktop.session");
    // MATE has a sleep schema but no idle delay schema.
    EXPECT_EQ(DesktopIdleDelay::SchemaOf(DesktopFamilyOf("MATE")), nullptr);
    // The second argument tells whether a session bus exists; without one no desktop gets an idle
    // delay.
    EXPECT_EQ(MakeIdleDelay("GNOME", false), nullptr) << "without a session bus no desktop answers";
    EXPECT_EQ(MakeIdleDelay("KDE", true), nullptr);

    FakeGsettings gsettings;
    gsettings.keys = {{"idle-delay", "uint32 300"}};
    DesktopIdleDelay delay("org.gnome.desktop.session", gsettings.Runner());
    long seconds = -1;
    // The "uint32 300" form is parsed to 300.
    ASSERT_EQ(delay.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 300);
    ASSERT_EQ(delay.Set(0), SettingAccess::kDone);
    EXPECT_EQ(gsettings.keys["idle-delay"], "0");
    // commands[0] is the get done by Get, so the set is the second command; the value is written
    // bare, as "0".
    EXPECT_EQ(gsettings.commands[1], Args({"gsettings", "set", "org.gnome.desktop.session", "idle-delay", "0"}));

    // A session that takes the write and keeps the old value: not set.
    gsettings.keys = {{"idle-delay", "uint32 300"}};
    // This answer reports success for a set but stores nothing, so reading back after the set
    // still finds 300.
    gsettings.answer = [&gsettings](const wxArrayString& argv, wxArrayString& output) {
        if (argv[1] == "get")
            output.push_back(gsettings.keys[argv[3]]);
        return 0;
    };
    testsupport::LogCapture log;
    EXPECT_EQ(delay.Set(600), SettingAccess::kFailed);
    EXPECT_TRUE(log.Contains("idle-delay stays at 300 seconds"));
}

// logind's files below a folder of the test's own.
struct FakeLogind {
    TempFolder root;
    FakeRunner runner;

    // The main config, then the vendor and /etc drop-in folders in that order, with the own
    // drop-in inside the /etc folder.
    LogindFiles Files() const
    {
        LogindFiles files;
        files.config = root.File("etc/systemd/logind.conf");
        files.dropInFolders = {root.File("usr/lib/systemd/logind.conf.d"), root.File("etc/systemd/logind.conf.d")};
        files.ownDropIn = root.File("etc/systemd/logind.conf.d/90-tidewell-idle.conf");
        return files;
    }
    // Each call builds a fresh LogindIdleSleep on the same files and runner, so a state kept
    // between calls has to live in the files.
    LogindIdleSleep Sleep() { return LogindIdleSleep(Files(), runner.Runner(), true); }
};

TEST(LogindIdleSleepTest, TheIdleActionOfLogindsFilesInTheirOrderDecides)
{
    struct Case {
        const char* name;
        std::map<wxString, wxString> files;
        long seconds;
    };
    // Each case maps to seconds. A commented-out IdleAction gives 0. Suspend after 20min gives
    // 1200. Hibernate with no IdleActionSec takes the default 1800. An IdleAction outside [Login]
    // is ignored, so 0. A drop-in's "5min 30s" overrides 1h, giving 330. A same-named /etc drop-in
    // replaces the vendor's, so 2min gives 120. Poweroff gives 0.
    const Case cases[] = {
        {"logind's defaults do nothing", {{"etc/systemd/logind.conf", "[Login]\n#IdleAction=ignore\n"}}, 0},
        {"suspend after the time span",
         {{"etc/systemd/logind.conf", "[Login]\nIdleAction=suspend\nIdleActionSec=20min\n"}}, 1200},
        {"the default span", {{"etc/systemd/logind.conf", "[Login]\nIdleAction=hibernate\n"}}, 1800},
        {"only the Login section counts",
         {{"etc/systemd/logind.conf", "[Other]\nIdleAction=suspend\n[Login]\nIdleActionSec=90\n"}}, 0},
        {"a drop-in overrides the file",
         {{"etc/systemd/logind.conf", "[Login]\nIdleAction=suspend\nIdleActionSec=1h\n"},
          {"usr/lib/systemd/logind.conf.d/10-vendor.conf", "[Login]\nIdleActionSec=5min 30s\n"}},
         330},
        {"an /etc drop-in replaces the vendor's of the same name",
         {{"etc/systemd/logind.conf", "[Login]\nIdleAction=suspend\n"},
          {"usr/lib/systemd/logind.conf.d/10-idle.conf", "[Login]\nIdleActionSec=10min\n"},
          {"etc/systemd/logind.conf.d/10-idle.conf", "[Login]\nIdleActionSec=2min\n"}},
         120},
        {"powering off is not sleeping",
         {{"etc/systemd/logind.conf", "[Login]\nIdleAction=poweroff\nIdleActionSec=60\n"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own empty folder; files a case does not list simply do not exist.
        FakeLogind logind;
        for (const auto& [path, content] : c.files)
            logind.root.Write(path, content);
        long seconds = -1;
        ASSERT_EQ(logind.Sleep().Get(seconds), SettingAccess::kDone);
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST(LogindIdleSleepTest, ASetWritesItsOwnDropInAndMakesLogindReload)
{
    FakeLogind logind;
    logind.root.Write("etc/systemd/logind.conf", "[Login]\nIdleAction=ignore\n");
    LogindIdleSleep sleep = logind.Sleep();
    // The set writes the own drop-in, and one systemctl command sends SIGHUP to logind's main
    // process to make it reread its configuration; Get then reads 900 back from the files.
    ASSERT_EQ(sleep.Set(900), SettingAccess::kDone);
    long seconds = -1;
    ASSERT_EQ(sleep.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 900);
    ASSERT_EQ(logind.runner.commands.size(), 1u);
    EXPECT_EQ(logind.runner.commands[0],
              Args({"systemctl", "kill", "--kill-whom=main", "--signal=SIGHUP", "systemd-logind.service"}));

    ASSERT_EQ(sleep.Set(0), SettingAccess::kDone);
    ASSERT_EQ(sleep.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 0);
    // Turning idle sleep off writes IdleAction=ignore into the own drop-in rather than removing
    // it.
    EXPECT_TRUE(TempFolder::Read(logind.Files().ownDropIn).Contains("IdleAction=ignore"));

    // A site's drop-in that comes later keeps its value; the set says so.
    logind.root.Write("etc/systemd/logind.conf.d/99-site.conf", "[Login]\nIdleAction=suspend\nIdleActionSec=45\n");
    testsupport::LogCapture log;
    // 99-site.conf sorts after the own 90- drop-in and wins. The set sees its value not take
    // effect, logs the override and fails without a reload, so the count stays at the 2 from the
    // earlier sets.
    EXPECT_EQ(sleep.Set(300), SettingAccess::kFailed);
    EXPECT_TRUE(log.Contains("overrides"));
    EXPECT_EQ(logind.runner.commands.size(), 2u);  // not reloaded for nothing

    logind.runner.answer = [](const wxArrayString&, wxArrayString&) { return 1; };
    logind.root.Write("etc/systemd/logind.conf.d/99-site.conf", "");
    // With the site drop-in emptied the own drop-in would win, but the reload command exits 1, so
    // the set still fails.
    EXPECT_EQ(sleep.Set(300), SettingAccess::kFailed);
}

TEST(LogindIdleSleepTest, WithoutLogindThereIsNoIdleSleepAndABadSpanIsAFailure)
{
    FakeLogind logind;
    long seconds = 5;
    // With no logind.conf neither Get nor Set is supported: no drop-in is written and seconds is
    // left untouched.
    EXPECT_EQ(logind.Sleep().Get(seconds), SettingAccess::kNotSupported);
    EXPECT_EQ(logind.Sleep().Set(60), SettingAccess::kNotSupported);
    EXPECT_FALSE(wxFileName::FileExists(logind.Files().ownDropIn));
    EXPECT_EQ(seconds, 5);

    logind.root.Write("etc/systemd/logind.conf", "[Login]\nIdleAction=suspend\nIdleActionSec=soon\n");
    // An unparsable span fails the Get without touching seconds, even though the action is set.
    EXPECT_EQ(logind.Sleep().Get(seconds), SettingAccess::kFailed);
    EXPECT_EQ(seconds, 5);
}

TEST(LogindIdleSleepTest, TimeSpansInSystemdsUnits)
{
    // A bare number is seconds. Units s, min, m, h and d are summed: "1h 30min" = 3600 + 1800 =
    // 5400 and "2h15m" = 7200 + 900 = 8100. "1500ms" becomes 1, "infinity" becomes 0, and blanks
    // around and inside are allowed.
    const std::pair<const char*, long> good[] = {
        {"90", 90}, {"20s", 20}, {"30min", 1800}, {"1h 30min", 5400}, {"2h15m", 8100},
        {"1d", 86400}, {"1500ms", 1}, {"infinity", 0}, {" 5 min ", 300},
    };
    for (const auto& [text, expected] : good) {
        long seconds = -1;
        EXPECT_TRUE(LogindIdleSleep::ParseTimeSpan(text, seconds)) << text;
        EXPECT_EQ(seconds, expected) << text;
    }
    // An empty text, words, a negative number, an unknown unit, a unit without a number and a
    // fraction are all rejected.
    for (const char* bad : {"", "soon", "-5", "5 parsecs", "min", "1.5h"}) {
        long seconds = -1;
        EXPECT_FALSE(LogindIdleSleep::ParseTimeSpan(bad, seconds)) << bad;
    }
}

// A /sys/block of the test's making with a disk of each kind.
struct FakeDisks {
    TempFolder root;
    FakeRunner runner;

    // The boot id keys the record of a set, so a changed id means the drives have restarted.
    FakeDisks() { root.Write("boot_id", "1111\n"); }
    // A disk gets rotational and removable files, and a device folder only when hardware backs it.
    void AddDisk(const wxString& name, const char* rotational, bool hardware, const char* removable = "0")
    {
        root.Write("block/" + name + "/queue/rotational", wxString(rotational) + "\n");
        root.Write("block/" + name + "/removable", wxString(removable) + "\n");
        if (hardware)
            wxFileName::Mkdir(root.File("block/" + name + "/device"), 0755, wxPATH_MKDIR_FULL);
    }
    DiskStandby Disks()
    {
        DiskPaths paths;
        paths.blockDevices = root.File("block");
        paths.deviceFolder = "/dev";
        paths.bootId = root.File("boot_id");
        paths.record = root.File("lib/disk-standby.ini");
        return DiskStandby(paths, runner.Runner(), true);
    }
};

TEST(DiskStandbyTest, OnlyRotatingDisksOfTheirOwnHardwareAreSet)
{
    FakeDisks machine;
    machine.AddDisk("sdb", "1", true);
    machine.AddDisk("nvme0n1", "0", true);
    machine.AddDisk("loop0", "1", false);
    machine.AddDisk("sdc", "1", true, "1");
    machine.AddDisk("sda", "1", true);
    DiskStandby disks = machine.Disks();
    // nvme0n1 does not rotate, loop0 has no device folder and sdc is removable, which leaves sda
    // and sdb in sorted order though sdb was added first.
    EXPECT_EQ(disks.RotatingDisks(), (std::vector<wxString>{"sda", "sdb"}));

    long seconds = -1;
    testsupport::LogCapture log;
    // No record exists yet for this boot, so there is nothing to report and the Get fails with a
    // log.
    EXPECT_EQ(disks.Get(seconds), SettingAccess::kFailed);  // a drive cannot tell its timer
    EXPECT_TRUE(log.Contains("not set since the machine started"));

    ASSERT_EQ(disks.Set(90), SettingAccess::kDone);
    // 90 s in five-second steps is code 18, sent with one hdparm -S per disk in the listed order.
    EXPECT_EQ(machine.runner.commands, (std::vector<wxArrayString>{Args({"hdparm", "-S", "18", "/dev/sda"}),
                                                                   Args({"hdparm", "-S", "18", "/dev/sdb"})}));
    ASSERT_EQ(disks.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 90);

    // What a drive makes of a time-out its steps cannot hold.
    ASSERT_EQ(disks.Set(1300), SettingAccess::kDone);
    ASSERT_EQ(disks.Get(seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 1800);

    // After a restart the drives have forgotten it.
    machine.root.Write("boot_id", "2222\n");
    // The boot id differs from the recorded one, so the recorded value no longer counts.
    EXPECT_EQ(disks.Get(seconds), SettingAccess::kFailed);

    // sdb exits 5, so the set fails as a whole, but the record still keeps the 0 that sda took.
    machine.runner.answer = [](const wxArrayString& argv, wxArrayString&) { return argv[3] == "/dev/sdb" ? 5 : 0; };
    EXPECT_EQ(disks.Set(0), SettingAccess::kFailed);
    EXPECT_EQ(disks.Get(seconds), SettingAccess::kDone);  // the first disk took it
    EXPECT_EQ(seconds, 0);
}

TEST(DiskStandbyTest, WithoutARotatingDiskThereIsNoSpinDown)
{
    FakeDisks machine;
    machine.AddDisk("nvme0n1", "0", true);
    long seconds = 3;
    // Only a non-rotating disk: both calls are unsupported, no command runs and seconds is left as
    // it was.
    EXPECT_EQ(machine.Disks().Get(seconds), SettingAccess::kNotSupported);
    EXPECT_EQ(machine.Disks().Set(60), SettingAccess::kNotSupported);
    EXPECT_TRUE(machine.runner.commands.empty());
    EXPECT_EQ(seconds, 3);
}

TEST(DiskStandbyTest, TimeOutsBecomeTheDrivesTimerCodes)
{
    // Codes 1 to 240 count five-second steps rounded up (5 gives 1, 6 gives 2, 1200 gives 240).
    // Above that, codes from 241 count half-hours rounded up (1201 and 1800 give 241, 1801 gives
    // 242), capped at 251 = 11 × 1800 = 19800 s. 0 stays 0.
    const std::pair<long, int> codes[] = {{0, 0},      {1, 1},       {5, 1},       {6, 2},       {1200, 240},
                                          {1201, 241}, {1800, 241},  {1801, 242},  {19800, 251}, {100000, 251}};
    for (const auto& [seconds, code] : codes)
        EXPECT_EQ(DiskStandby::StandbyCode(seconds), code) << seconds;
    // CodeSeconds turns a code back into the seconds it stands for, the value Get reports.
    EXPECT_EQ(DiskStandby::CodeSeconds(240), 1200);
    EXPECT_EQ(DiskStandby::CodeSeconds(251), 19800);
}

TEST(PageCacheTest, TheKernelsCacheIsWrittenBackThenDroppedByRootOnly)
{
    TempFolder root;
    const wxString dropCaches = root.Write("drop_caches", "");
    std::vector<wxString> steps;
    // Records whether drop_caches was still empty when write back ran, which proves write back
    // happens before the write.
    auto writeBack = [&] {
        steps.push_back(TempFolder::Read(dropCaches).empty() ? "write back" : "write back too late");
    };
    testsupport::LogCapture log;
    // Without root's rights and without the privileged helper set up.
    wxString why;
    // Without root and with a helper that has no setup, Drop fails: the reason and the log name
    // the helper's setup, write back never runs and the file stays empty.
    EXPECT_FALSE(
        LinuxPageCache(dropCaches, false, writeBack, platform::PrivilegedHelper(nullptr, root.File("none"))).Drop(why));
    EXPECT_TRUE(why.Contains("tidewell-privileged\" setup")) << why;
    EXPECT_TRUE(log.Contains("tidewell-privileged\" setup"));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(TempFolder::Read(dropCaches), "");

    // As root, write back runs once and "3\n" is then written.
    EXPECT_TRUE(LinuxPageCache(dropCaches, true, writeBack).Drop(why));
    EXPECT_EQ(steps, std::vector<wxString>{"write back"});
    EXPECT_EQ(TempFolder::Read(dropCaches), "3\n");

    // A file that cannot be written fails the Drop with a reason naming its path.
    EXPECT_FALSE(LinuxPageCache(root.File("missing/drop_caches"), true, writeBack).Drop(why));
    EXPECT_TRUE(why.StartsWith("cannot write " + root.File("missing/drop_caches"))) << why;
}

TEST(PageCacheTest, TheSimulatedNotebookRecordsEachDrop)
{
    TempFolder machine;
    // Each Drop raises a count in pagecache.ini inside the given folder, so two drops leave "2".
    SimulatedPageCache cache(machine.Path());
    wxString why;
    EXPECT_TRUE(cache.Drop(why));
    EXPECT_TRUE(cache.Drop(why));
    KeyValues values;
    ASSERT_TRUE(ReadKeyValueFile(machine.File("pagecache.ini"), values));
    EXPECT_EQ(values["drops"], "2");

    machine.Write("pagecache.ini", "drops=many\n");
    testsupport::LogCapture log;
    // A count that is not a number fails the Drop and leaves the file exactly as it was.
    EXPECT_FALSE(cache.Drop(why));
    EXPECT_EQ(TempFolder::Read(machine.File("pagecache.ini")), "drops=many\n");
}

}  // namespace
