// bin/Preflight run unattended on a simulated notebook, with the
// installation's own profile and item scripts: what "-p" changes and records,
// its exit codes, "--restore", and the input it refuses without changing
// anything.
#include "tests/platform/ProgramRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::ProgramRunner;
using testsupport::TempFolder;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parent folders are made first, so a test can write into a simulated tree such as
// sys/class/backlight that does not exist yet. The temporary stream is closed at the end of the
// statement, so the file is complete before the next line reads it or runs the program.
void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Every file below a folder with its content.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    // Keys are paths relative to `folder`, so two snapshots of the same tree taken at different
    // times compare equal as maps. Only regular files are entries, so a folder that is made and
    // left empty is not a difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadText(entry.path());
    }
    return files;
}

// Each test gets a fresh temporary folder that holds an installation ("benchmark") and a simulated
// notebook side by side. The program reaches both through the environment that Preflight() sets.
class PreflightRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths are built from the virtual Base(), so a subclass can move the whole setup
        // into another folder.
        root_ = Base() / "benchmark";
        notebook_ = Base() / "notebook";
        ASSERT_FALSE(notebook_.empty());
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "Config");
        // The installation's real profile and item scripts are copied from the source tree, with
        // links copied as links, so the tests run the shipped scripts.
        fs::copy(fs::path(TW_BENCHMARK_DIR) / "Config/SystemConfig", Config(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // A notebook with a backlight, Bluetooth beside its wireless network,
        // both screen time-outs set and every service a desktop has.
        WriteText(notebook_ / "admin", "1\n");
        // The brightness is 800 of a maximum of 1000. The first test expects 500 after applying
        // and 800 again after restoring.
        WriteText(Backlight() / "max_brightness", "1000\n");
        WriteText(Backlight() / "brightness", "800\n");
        // There are two radios, both with soft "0" (not blocked). Only the Bluetooth one (rfkill3)
        // is expected to be switched off; the wireless network (rfkill0) must stay on.
        WriteRadio("rfkill0", "wlan", "phy0");
        WriteRadio("rfkill3", "bluetooth", "hci0");
        // Sleep is already 0, while the screen saver and monitor time-outs are not. Applying is
        // expected to set both of those to 0.
        WriteText(notebook_ / "powersettings.ini", "sleep=0\nscreensaver=600\nmonitor=900\n");
        // The notifications line only changes when that optional item is chosen, which lets the
        // first test check that leaving an item out leaves its setting alone.
        WriteText(notebook_ / "services.ini",
                  "powerprofile=performance\nupdatetimers=apt-daily.timer apt-daily-upgrade.timer\n"
                  "notifications=shown\n");
    }

    // The folder that holds the installation and the notebook.
    virtual fs::path Base() const { return folder_.FsPath(); }
    fs::path Config() const { return root_ / "Config/SystemConfig"; }
    fs::path Backlight() const { return notebook_ / "sys/class/backlight/intel_backlight"; }
    fs::path Radio(const char* name) const { return notebook_ / "sys/class/rfkill" / name; }
    // This is the record folder the program keeps in the notebook. The tests find applied.txt,
    // changes.log, a lock and one ".saved" file per item in it.
    fs::path Record() const { return notebook_ / "preflight"; }

    // A radio is a folder with the files type, name and soft; soft "1" means soft-blocked.
    void WriteRadio(const char* device, const char* type, const char* name)
    {
        WriteText(Radio(device) / "type", std::string(type) + "\n");
        WriteText(Radio(device) / "name", std::string(name) + "\n");
        WriteText(Radio(device) / "soft", "0\n");
    }

    // This writes the user's choice of optional items, one script name per line. An empty string
    // still writes the file, so it chooses nothing.
    void Choose(const std::string& lines) { WriteText(Config() / "UserSavedConfig.txt", lines); }

    // An item script of the installation's own form, with the shell cases of
    // its verbs.
    void WriteItem(const std::string& script, const std::string& verbs)
    {
        WriteText(Config() / script, "#!/bin/sh\n. \"${0%/*}/common.sh\"\ncase $TW_VERB in\n" + verbs + "esac\n");
        chmod((Config() / script).c_str(), 0755);
    }

    // A profile of required items: each description and script.
    void WriteProfile(const std::vector<std::pair<std::string, std::string>>& items)
    {
        // The profile is named "Tidewell 2014", the last component of the path that Apply() passes
        // with "-p". Every item is Required, so each one runs without being chosen. Descriptions
        // and scripts are inserted without escaping.
        std::string xml = "<systemconfig><profile name=\"Tidewell 2014\">";
        for (const auto& [description, script] : items) {
            xml += "<item><description>" + description + "</description><priority>Required</priority><script>" +
                   script + "</script></item>";
        }
        WriteText(Config() / "SystemConfig.xml", xml + "</profile></systemconfig>");
    }

    // `env` adds to or replaces the variables of the test's environment.
    ProgramResult Preflight(const std::vector<std::string>& args, std::map<std::string, std::string> env = {})
    {
        // insert leaves keys the caller already gave in place. A caller's BENCHMARK_DIR therefore
        // wins over root_, which the refusal test relies on.
        env.insert({{"TIDEWELL_SIMULATED_MACHINE", notebook_.string()}, {"BENCHMARK_DIR", root_.string()}});
        ProgramRunner runner(folder_.FsPath(), env);
        // A bound for a hang only.
        return runner.Run(ProgramRunner::Program("Preflight"), args, 120000);
    }

    ProgramResult Apply(const std::map<std::string, std::string>& env = {})
    {
        // The configuration path lies inside the installation's bin folder. A path outside the
        // installation is refused, as the last case of RefusesBadInputAndChangesNothing shows.
        return Preflight({"-p", (root_ / "bin/Tidewell 2014").string()}, env);
    }

    TempFolder folder_;
    fs::path root_;
    fs::path notebook_;
};

TEST_F(PreflightRunTest, AppliesRequiredAndChosenItemsThenRestoresThem)
{
    // Only the radios are chosen. Notifications are left out, so their line in services.ini must
    // stay "shown".
    Choose("Linux/radios\n");
    // This is taken before anything runs, and compared with the notebook after the restore.
    const auto before = Snapshot(notebook_);

    ProgramResult result = Apply();
    // Pausing the update timers asks for a restart.
    ASSERT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ("500\n", ReadText(Backlight() / "brightness"));
    EXPECT_EQ("1\n", ReadText(Radio("rfkill3") / "soft"));
    EXPECT_EQ("0\n", ReadText(Radio("rfkill0") / "soft")) << "the wireless network stays on";
    EXPECT_EQ("sleep=0\nscreensaver=0\nmonitor=0\n", ReadText(notebook_ / "powersettings.ini"));
    EXPECT_EQ("powerprofile=balanced\nupdatetimers=\nnotifications=shown\n", ReadText(notebook_ / "services.ini"))
        << "notifications were not chosen";
    // The record lists one item per line in the order it was applied. The restore later works
    // through it backward.
    EXPECT_EQ("Linux/screen-brightness\nLinux/screen-blanking\nLinux/power-profile\nLinux/update-timers\n"
              "Linux/radios\n",
              ReadText(Record() / "applied.txt"));
    const std::string changes = ReadText(Record() / "changes.log");
    // The change log names the item, the device and the old and new values.
    EXPECT_NE(std::string::npos, changes.find("Linux/screen-brightness: changed: intel_backlight brightness 800 to 500"))
        << changes;
    EXPECT_NE(std::string::npos, changes.find("Linux/radios applied")) << changes;

    // Again: nothing left to change, no restart, and what the notebook had at
    // first is still what the restore puts back.
    result = Apply();
    ASSERT_EQ(15, result.exitCode) << result.out << result.err;

    result = Preflight({"--restore"});
    ASSERT_EQ(0, result.exitCode) << result.out << result.err;
    auto after = Snapshot(notebook_);
    // The record folder stays after a restore, so its files are dropped before comparing.
    // rfind(prefix, 0) == 0 is a starts-with test, and erase returns the following element, so the
    // loop advances in both branches.
    for (auto file = after.begin(); file != after.end();)
        file = file->first.rfind("preflight/", 0) == 0 ? after.erase(file) : std::next(file);
    EXPECT_EQ(before, after);
    // The list of applied items is emptied rather than removed.
    EXPECT_EQ("", ReadText(Record() / "applied.txt"));
    // This counts every entry directly in the record folder, so any .saved file left behind would
    // make the count 4.
    EXPECT_EQ(3, std::distance(fs::directory_iterator(Record()), fs::directory_iterator()))
        << "only the list, the record of changes and the lock stay";

    // A second restore, with an empty list, still succeeds and only reports that there is nothing
    // to do.
    result = Preflight({"--restore"});
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_NE(std::string::npos, result.out.find("nothing to restore")) << result.out;
}

TEST_F(PreflightRunTest, SkipsWhatTheNotebookDoesNotHave)
{
    // The sysfs tree and both settings files are removed, so the backlight, radio, power-profile
    // and timer items all find nothing to act on.
    fs::remove_all(notebook_ / "sys");
    fs::remove(notebook_ / "services.ini");
    fs::remove(notebook_ / "powersettings.ini");
    Choose("Linux/radios\nLinux/notifications\n");

    const ProgramResult result = Apply();
    // Exit code 15 is also the result here, since nothing was changed that needs a restart.
    ASSERT_EQ(15, result.exitCode) << result.out << result.err;
    EXPECT_NE(std::string::npos, result.out.find("skipped: no backlight in /sys/class/backlight")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("skipped: power-profiles-daemon does not run")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("skipped: no radio besides the wireless network")) << result.out;
    // Off already: the blanking item has nothing to change or restore.
    EXPECT_EQ("Linux/screen-blanking\n", ReadText(Record() / "applied.txt"));
    // The skipping items must not create the device tree they looked for.
    EXPECT_FALSE(fs::exists(notebook_ / "sys"));
}

TEST_F(PreflightRunTest, RefusesBadInputAndChangesNothing)
{
    const std::string item = "<item><description>Escape</description><priority>Required</priority><script>%s</script>"
                             "</item>";
    // The lambda puts `script` in place of the single "%s" of the one-item profile.
    auto profile = [&](const std::string& script) {
        std::string text = "<systemconfig><profile name=\"Tidewell 2014\">" + item + "</profile></systemconfig>";
        return text.replace(text.find("%s"), 2, script);
    };
    // If this script ever ran, it would leave "<path>.ran" beside itself. Each case checks that
    // this file never appears.
    const fs::path outside = folder_.FsPath() / "outside";
    WriteText(outside, "#!/bin/sh\ntouch \"$0.ran\"\n");
    chmod(outside.c_str(), 0755);

    const struct {
        const char* name;
        std::string profileFile;   // replaces SystemConfig.xml; "-" removes it
        std::string choices;       // UserSavedConfig.txt
        std::string configFile;    // relative to the installation's folder
        const char* message;
    } cases[] = {
        {"profile file missing", "-", "", "bin/Tidewell 2014", "SystemConfig.xml: the file does not exist"},
        {"profile file malformed", "<systemconfig><profile name=\"Tidewell 2014\">", "", "bin/Tidewell 2014",
         "SystemConfig.xml, line"},
        {"no such profile", "", "", "bin/Other", "has no profile \"Other\""},
        {"chosen item not in the profile", "", "Linux/radios\nLinux/format-disk\n", "bin/Tidewell 2014",
         "\"Linux/format-disk\" is not an item of the profile"},
        {"script outside the folder", profile("../../../outside"), "", "bin/Tidewell 2014",
         "does not lie inside"},
        {"script by absolute path", profile(outside.string()), "", "bin/Tidewell 2014", "must be named relative"},
        {"configuration outside the installation", "", "", "../notebook/Tidewell 2014",
         "does not lie below the installation folder"},
    };
    // All cases share one fixture, so each case's profile is replaced by the shipped one again at
    // the end of its iteration.
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        // "-" removes the profile and a non-empty text replaces it. An empty text keeps the
        // current file, which is the shipped profile put back by the previous iteration.
        if (sample.profileFile == "-")
            fs::remove(Config() / "SystemConfig.xml");
        else if (!sample.profileFile.empty())
            WriteText(Config() / "SystemConfig.xml", sample.profileFile);
        Choose(sample.choices);
        const auto notebook = Snapshot(notebook_);
        const auto installation = Snapshot(root_);

        // The configuration path is relative to root_. "../notebook/..." resolves outside the
        // installation.
        const ProgramResult result = Preflight({"-p", (root_ / sample.configFile).string()});
        EXPECT_EQ(1, result.exitCode) << result.out << result.err;
        EXPECT_NE(std::string::npos, result.err.find(sample.message)) << result.err;
        EXPECT_NE(std::string::npos, result.err.find("nothing was changed")) << result.err;
        EXPECT_EQ(notebook, Snapshot(notebook_));
        EXPECT_EQ(installation, Snapshot(root_));
        // A refusal happens before the record folder is even created.
        EXPECT_FALSE(fs::exists(Record())) << "no record made";
        EXPECT_FALSE(fs::exists(outside.string() + ".ran"));
        // overwrite_existing is needed because in most cases a profile file is already there;
        // without it the copy would report an error.
        fs::copy(fs::path(TW_BENCHMARK_DIR) / "Config/SystemConfig/SystemConfig.xml", Config() / "SystemConfig.xml",
                 fs::copy_options::overwrite_existing);
    }
}

TEST_F(PreflightRunTest, NeedsAdministratorRightsAndAKnownCommandLine)
{
    // The admin file holding "0" makes the simulated machine deny administrator rights.
    WriteText(notebook_ / "admin", "0\n");
    ProgramResult result = Apply();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_NE(std::string::npos, result.err.find("administrator rights")) << result.err;
    EXPECT_EQ("800\n", ReadText(Backlight() / "brightness"));
    EXPECT_FALSE(fs::exists(Record()));

    // The four command lines are "-p" without a path, an unknown option, "--restore" with an extra
    // argument, and "-p" with two paths. Each has at least one element, so args[0] is valid as a
    // label.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-p"}, {"-x"}, {"--restore", "now"}, {"-p", "a", "b"}}) {
        result = Preflight(args);
        EXPECT_EQ(2, result.exitCode) << args[0];
        EXPECT_NE(std::string::npos, result.err.find("usage: Preflight")) << result.err;
    }
}

TEST_F(PreflightRunTest, AFailedItemFailsTheRunAndStaysToBeRestored)
{
    // An item that saves what it changes, then fails halfway.
    WriteItem("Linux/half-way",
              "apply) tw_save profile \"$(tw_service powerprofile)\"; tw_ini_set \"$TW_SERVICES\" powerprofile quiet;"
              " tw_fail \"the second half broke\" ;;\n"
              "restore) [ -f \"$TW_SIMULATED/refuse\" ] && tw_fail \"refused\";"
              " tw_ini_set \"$TW_SERVICES\" powerprofile \"$(tw_saved profile)\" ;;\n");
    // The profile is replaced by these two required items, so the radios item runs after the
    // failing one.
    WriteProfile({{"Half way", "Linux/half-way"}, {"Radios", "Linux/radios"}});
    const std::string services = ReadText(notebook_ / "services.ini");

    ProgramResult result = Apply();
    EXPECT_EQ(1, result.exitCode);
    // The script's reason is a complaint too: a runner without a terminal
    // keeps only those.
    EXPECT_NE(std::string::npos, result.err.find("Preflight: Half way: failed: the second half broke\n"
                                                 "Preflight: Half way: failed (exit code 1)"))
        << result.err;
    EXPECT_EQ(std::string::npos, result.out.find("the second half broke")) << result.out;
    EXPECT_EQ("1\n", ReadText(Radio("rfkill3") / "soft")) << "the items after a failed one are still applied";
    // The failed item stays in the list because it changed a setting before failing.
    EXPECT_EQ("Linux/half-way\nLinux/radios\n", ReadText(Record() / "applied.txt"));

    // A restore that fails keeps its item for the next one.
    WriteText(notebook_ / "refuse", "");
    result = Preflight({"--restore"});
    EXPECT_EQ(1, result.exitCode);
    EXPECT_NE(std::string::npos, result.err.find("Preflight: Linux/half-way: failed: refused\n"
                                                 "Preflight: Linux/half-way: not restored (exit code 1)"))
        << result.err;
    // The radios item, restored first because of the reverse order, has left the list. Only the
    // refused item remains, together with its saved value.
    EXPECT_EQ("Linux/half-way\n", ReadText(Record() / "applied.txt"));
    // The item name's "/" is written as %2F, so each item has one flat file in the record folder.
    EXPECT_TRUE(fs::exists(Record() / "Linux%2Fhalf-way.saved"));

    fs::remove(notebook_ / "refuse");
    result = Preflight({"--restore"});
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ(services, ReadText(notebook_ / "services.ini"));
    EXPECT_EQ("0\n", ReadText(Radio("rfkill3") / "soft"));
}

// Two items that change the same setting: the later one saved what the
// earlier one set, so only the reverse order puts back what was there first.
TEST_F(PreflightRunTest, TheRestoreUndoesItemsInTheReverseOrderOfApplying)
{
    for (const char* profile : {"quiet", "power-saver"}) {
        WriteItem(std::string("Linux/") + profile,
                  "apply) tw_save profile \"$(tw_service powerprofile)\"; tw_ini_set \"$TW_SERVICES\" powerprofile " +
                      std::string(profile) +
                      " ;;\n"
                      "restore) tw_ini_set \"$TW_SERVICES\" powerprofile \"$(tw_saved profile)\" ;;\n");
    }
    WriteProfile({{"Quiet", "Linux/quiet"}, {"Power saver", "Linux/power-saver"}});
    const std::string services = ReadText(notebook_ / "services.ini");

    // The apply runs quiet, which saves "performance", and then power-saver, which saves "quiet".
    // The reverse restore therefore ends with "performance"; the forward order would end with
    // "quiet".
    ProgramResult result = Apply();
    ASSERT_EQ(15, result.exitCode) << result.out << result.err;
    ASSERT_EQ("Linux/quiet\nLinux/power-saver\n", ReadText(Record() / "applied.txt"));
    result = Preflight({"--restore"});
    ASSERT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ(services, ReadText(notebook_ / "services.ini"));
    EXPECT_LT(result.out.find("restoring Linux/power-saver"), result.out.find("restoring Linux/quiet")) << result.out;
}

}  // namespace

namespace {

TEST_F(PreflightRunTest, TheCheckFindsEachSettingThatARestartUndid)
{
    // With nothing applied, the check has nothing to find and exits 0.
    ProgramResult result = Preflight({"--check"});
    EXPECT_EQ(0, result.exitCode) << "nothing applied, nothing lost: " << result.out << result.err;

    ASSERT_EQ(0, Apply().exitCode);
    result = Preflight({"--check"});
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_NE(std::string::npos, result.out.find("settings in place"));

    // The screen saver came back after the restart; the items that keep
    // nothing a restart could undo have nothing to say.
    WriteText(notebook_ / "powersettings.ini", "sleep=0\nscreensaver=600\nmonitor=0\n");
    result = Preflight({"--check"});
    EXPECT_EQ(1, result.exitCode);
    // The output holds exactly one line: only the blanking item reports a loss.
    EXPECT_EQ("Preflight: Linux/screen-blanking: lost: screensaver time-out is 600 s\n", result.out);

    // Restoring puts back what was there before the run.
    ASSERT_EQ(0, Preflight({"--restore"}).exitCode);
    EXPECT_EQ(0, Preflight({"--check"}).exitCode);

    // An applied item whose script has gone cannot say its setting is in
    // place, even one with nothing a restart could undo.
    ASSERT_EQ(0, Apply().exitCode);
    // The power-profile script is taken out of the installation while its item is still listed as
    // applied.
    fs::remove(Config() / "Linux/power-profile");
    result = Preflight({"--check"});
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(std::string::npos, result.out.find("settings in place")) << result.out;
    EXPECT_NE(std::string::npos, result.err.find("Linux/power-profile: cannot be checked")) << result.err;
}

}  // namespace

namespace {

// The installation and the notebook in a folder named as a German or Chinese
// desktop names its folders, run under the C locale that a program started
// at logon or by pkexec may have.
class PreflightInAnyFolderTest : public PreflightRunTest {
protected:
    // SetUp calls the virtual Base(), so both the installation and the notebook end up below this
    // non-ASCII folder.
    fs::path Base() const override { return folder_.FsPath() / "Prüfstand 下载"; }

    // LC_ALL overrides every LC_ category, so each program run by these tests works under the C
    // locale.
    const std::map<std::string, std::string> cLocale_{{"LANG", "C"}, {"LC_ALL", "C"}};
};

TEST_F(PreflightInAnyFolderTest, AppliesChecksAndRestoresUnderTheCLocale)
{
    Choose("Linux/radios\n");
    ProgramResult result = Apply(cLocale_);
    ASSERT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ("500\n", ReadText(Backlight() / "brightness"));
    EXPECT_EQ("1\n", ReadText(Radio("rfkill3") / "soft"));
    EXPECT_NE(std::string::npos, ReadText(Record() / "applied.txt").find("Linux/radios")) << "recorded";
    result = Preflight({"--check"}, cLocale_);
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    result = Preflight({"--restore"}, cLocale_);
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ("800\n", ReadText(Backlight() / "brightness"));
}

TEST_F(PreflightInAnyFolderTest, WithoutAnInstallationFolderItCanReadItRefusesAndChangesNothing)
{
    const struct {
        const char* what;
        std::string value;
        const char* message;
    } cases[] = {
        {"empty", "", "Preflight: Environment variable BENCHMARK_DIR not defined, please reinstall benchmark\n"},
        {"Latin-1", "/home/j\xfcrgen/benchmark",
         "Preflight: Environment variable BENCHMARK_DIR cannot be read: its value is not UTF-8 text\n"},
    };
    // One snapshot is taken before the loop, and the notebook is compared with it after each case.
    const auto notebook = Snapshot(notebook_);
    for (const auto& c : cases) {
        std::map<std::string, std::string> env = cLocale_;
        // The value is set before Preflight() adds its defaults, so the fixture's root_ is not
        // used.
        env["BENCHMARK_DIR"] = c.value;
        const ProgramResult result = Apply(env);
        EXPECT_EQ(1, result.exitCode) << c.what;
        EXPECT_NE(std::string::npos, result.err.find(c.message)) << c.what << ": " << result.err;
        EXPECT_EQ(notebook, Snapshot(notebook_)) << c.what;
        EXPECT_FALSE(fs::exists(Record())) << c.what;
    }
}

}  // namespace
