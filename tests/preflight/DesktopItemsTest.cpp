// The item scripts on a Linux machine outside the simulated notebook, where
// they change the desktop through its commands. Every command they may run is
// a stand-in of the test that keeps its state in a file: PATH holds only the
// stand-ins and the basic tools, so the machine's own settings stay untouched.
#include "platform/ProcessRunner.h"
#include "preflight/ItemScripts.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

namespace preflight {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// "xset q" as the X server answers it, from the state its stand-in keeps.
constexpr const char* kXset = R"(#!/bin/sh
state="${0%/*}/xset.state"
. "$state"
case $1 in
q) printf 'Screen Saver:\n  prefer blanking:  yes    allow exposures:  yes\n  timeout:  %s    cycle:  %s\n'"\
"'DPMS (Energy Star):\n  Standby: %s    Suspend: %s    Off: %s\n  DPMS is %s\n' \
     "$timeout" "$cycle" "$standby" "$suspend" "$off" "$dpms"; exit 0 ;;
s) if [ "$2" = off ]; then timeout=0; else timeout=$2; cycle=$3; fi ;;
dpms) standby=$2; suspend=$3; off=$4 ;;
-dpms) dpms=Disabled ;;
+dpms) dpms=Enabled ;;
*) exit 1 ;;
esac
printf 'timeout=%s\ncycle=%s\nstandby=%s\nsuspend=%s\noff=%s\ndpms=%s\n' \
    "$timeout" "$cycle" "$standby" "$suspend" "$off" "$dpms" > "$state"
)";

// A command whose one value lives in "<name>.state"; "get"-like arguments
// print it, "set"-like ones replace it, anything else fails.
wxString ValueCommand(const char* get, const char* set)
{
    return wxString::Format("#!/bin/sh\nstate=\"${0%%/*}/${0##*/}.state\"\n[ -f \"$state\" ] || exit 1\n"
                            "case \"$*\" in\n\"%s\") cat \"$state\" ;;\n\"%s \"*) shift $(( $# - 1 )); "
                            "echo \"$1\" > \"$state\" ;;\n*) exit 1 ;;\nesac\n",
                            get, set);
}

class DesktopItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"awk", "head", "cat", "mv", "rm", "id"}) {
            const wxString target = wxString("/usr/bin/") + tool;
            ASSERT_EQ(0, symlink(target.utf8_str(), tools_.File(tool).utf8_str())) << tool;
        }
        AddTool("xset", kXset);
        AddTool("powerprofilesctl", ValueCommand("get", "set"));
        AddTool("gsettings", ValueCommand("get org.gnome.desktop.notifications show-banners",
                                          "set org.gnome.desktop.notifications show-banners"));
        AddTool("dunstctl", ValueCommand("is-paused", "set-paused"));
    }

    void AddTool(const char* name, const wxString& script)
    {
        chmod(tools_.Write(name, script).utf8_str(), 0755);
    }

    ScriptResult Run(const char* item, const char* verb)
    {
        wxString error;
        const wxString script =
            ResolveScript(wxString(TW_BENCHMARK_DIR) + "/Config/SystemConfig", wxString("Linux/") + item, error);
        EXPECT_FALSE(script.empty()) << error;
        return RunScript(script, verb, saved_.File(item), 60000);
    }

    // Applies, applies again, restores: the second time changes nothing and
    // the restore brings back what was there before the first.
    void ExpectRoundTrip(const char* item, const char* stateFile, const wxString& applied)
    {
        const wxString before = TempFolder::Read(tools_.File(stateFile));
        ScriptResult result = Run(item, "apply");
        ASSERT_EQ(ScriptOutcome::kDone, result.outcome) << result.failure << "\n" << wxJoin(result.output, '\n');
        EXPECT_EQ(applied, TempFolder::Read(tools_.File(stateFile)));
        result = Run(item, "apply");
        ASSERT_EQ(ScriptOutcome::kDone, result.outcome) << wxJoin(result.output, '\n');
        result = Run(item, "restore");
        ASSERT_EQ(ScriptOutcome::kDone, result.outcome) << wxJoin(result.output, '\n');
        EXPECT_EQ(before, TempFolder::Read(tools_.File(stateFile)));
    }

    TempFolder tools_;
    TempFolder saved_;
    ScopedEnv simulated_{"TIDEWELL_SIMULATED_MACHINE"};
    ScopedEnv sudoUser_{"SUDO_USER"};
    ScopedEnv display_{"DISPLAY", ":0"};
    ScopedEnv sessionBus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    ScopedEnv path_{"PATH", tools_.Path()};
};

TEST_F(DesktopItemsTest, ScreenBlankingTurnsTheScreenSaverAndDpmsOffAndBack)
{
    tools_.Write("xset.state", "timeout=600\ncycle=600\nstandby=300\nsuspend=450\noff=900\ndpms=Enabled\n");
    ExpectRoundTrip("screen-blanking", "xset.state",
                    "timeout=0\ncycle=600\nstandby=300\nsuspend=450\noff=900\ndpms=Disabled\n");

    display_.Unset();
    const ScriptResult result = Run("screen-blanking", "apply");
    EXPECT_EQ(ScriptOutcome::kNotApplicable, result.outcome);
    EXPECT_EQ("skipped: no X display", wxJoin(result.output, '\n'));
}

// The desktop's settings schemas as GNOME keeps the keys the run turns off.
constexpr const char* kDesktopSchemas = R"(<schemalist>
  <schema id="org.gnome.desktop.session" path="/org/gnome/desktop/session/">
    <key name="idle-delay" type="u"><default>300</default></key>
  </schema>
  <schema id="org.gnome.desktop.screensaver" path="/org/gnome/desktop/screensaver/">
    <key name="idle-activation-enabled" type="b"><default>true</default></key>
    <key name="lock-enabled" type="b"><default>true</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.power" path="/org/gnome/settings-daemon/plugins/power/">
    <key name="idle-dim" type="b"><default>true</default></key>
    <key name="sleep-inactive-ac-type" type="s"><default>'suspend'</default></key>
    <key name="sleep-inactive-battery-type" type="s"><default>'suspend'</default></key>
  </schema>
</schemalist>
)";

// On GNOME the real gsettings, with the settings in a key file of the test's
// own, so that what one process sets another one reads, as after a restart.
class GnomeDesktopItemsTest : public DesktopItemsTest {
protected:
    void SetUp() override
    {
        DesktopItemsTest::SetUp();
        const wxString schemas = desktop_.File("schemas");
        desktop_.Write("schemas/tidewell-test.gschema.xml", kDesktopSchemas);
        bool compiled = false;
        Command({"/usr/bin/glib-compile-schemas", schemas}, &compiled);
        if (!compiled || !wxFileName::FileExists("/usr/bin/gsettings"))
            GTEST_SKIP() << "gsettings cannot run here";
        wxRemoveFile(tools_.File("gsettings"));
        ASSERT_EQ(0, symlink("/usr/bin/gsettings", tools_.File("gsettings").utf8_str()));
        schemaDir_.Set(schemas);
        tools_.Write("xset.state", "timeout=600\ncycle=600\nstandby=300\nsuspend=450\noff=900\ndpms=Enabled\n");
    }

    // Runs a command to its end; its first line of output.
    static wxString Command(std::initializer_list<wxString> args, bool* succeeded = nullptr)
    {
        wxArrayString argv;
        for (const wxString& arg : args)
            argv.push_back(arg);
        wxArrayString output;
        platform::ExitStatus status;
        const bool ended = platform::RunAndCapture(argv, output, status, 60000) == platform::RunResult::Finished;
        if (succeeded)
            *succeeded = ended && status.Succeeded();
        return output.empty() ? wxString() : output[0];
    }
    static wxString Get(const char* schema, const char* key)
    {
        return Command({"/usr/bin/gsettings", "get", schema, key});
    }

    TempFolder desktop_;
    ScopedEnv currentDesktop_{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"};
    ScopedEnv backend_{"GSETTINGS_BACKEND", "keyfile"};
    ScopedEnv config_{"XDG_CONFIG_HOME", desktop_.File("config")};
    ScopedEnv schemaDir_{"GSETTINGS_SCHEMA_DIR"};
};

TEST_F(GnomeDesktopItemsTest, ScreenBlankingTurnsOffTheDesktopsIdleHandlingOnMainsAndBatteryUntilRestored)
{
    const struct {
        const char* schema;
        const char* key;
        const char* before;
        const char* during;
    } keys[] = {
        {"org.gnome.desktop.session", "idle-delay", "uint32 300", "uint32 0"},
        {"org.gnome.desktop.screensaver", "idle-activation-enabled", "true", "false"},
        {"org.gnome.desktop.screensaver", "lock-enabled", "true", "false"},
        {"org.gnome.settings-daemon.plugins.power", "idle-dim", "true", "false"},
        {"org.gnome.settings-daemon.plugins.power", "sleep-inactive-ac-type", "'suspend'", "'nothing'"},
        {"org.gnome.settings-daemon.plugins.power", "sleep-inactive-battery-type", "'suspend'", "'nothing'"},
    };
    ScriptResult result = Run("screen-blanking", "apply");
    ASSERT_EQ(ScriptOutcome::kDone, result.outcome) << wxJoin(result.output, '\n');
    for (const auto& key : keys)
        EXPECT_EQ(key.during, Get(key.schema, key.key)) << key.key;
    EXPECT_EQ("timeout=600\ncycle=600\nstandby=300\nsuspend=450\noff=900\ndpms=Enabled\n",
              TempFolder::Read(tools_.File("xset.state")))
        << "the desktop's settings override the X server's, which are left alone";
    result = Run("screen-blanking", "check");
    EXPECT_EQ(ScriptOutcome::kDone, result.outcome) << wxJoin(result.output, '\n');

    // A setting the desktop put back (after a restart, say) is found lost.
    bool reverted = false;
    Command({"/usr/bin/gsettings", "set", "org.gnome.desktop.session", "idle-delay", "600"}, &reverted);
    ASSERT_TRUE(reverted);
    result = Run("screen-blanking", "check");
    EXPECT_EQ(ScriptOutcome::kFailed, result.outcome);
    EXPECT_EQ("lost: org.gnome.desktop.session idle-delay is 600, not 0", wxJoin(result.output, '\n'));

    result = Run("screen-blanking", "restore");
    ASSERT_EQ(ScriptOutcome::kDone, result.outcome) << wxJoin(result.output, '\n');
    for (const auto& key : keys)
        EXPECT_EQ(key.before, Get(key.schema, key.key)) << key.key;
}

TEST_F(GnomeDesktopItemsTest, ASettingThatDoesNotLastIsNotReportedAsSet)
{
    // Each gsettings process has settings of its own that end with it.
    backend_.Set("memory");
    const ScriptResult result = Run("screen-blanking", "apply");
    EXPECT_EQ(ScriptOutcome::kFailed, result.outcome);
    EXPECT_EQ("failed: the desktop keeps org.gnome.desktop.session idle-delay at 300", wxJoin(result.output, '\n'));
}

TEST_F(DesktopItemsTest, PowerProfileIsBalancedWhileTheDaemonRuns)
{
    tools_.Write("powerprofilesctl.state", "power-saver\n");
    ExpectRoundTrip("power-profile", "powerprofilesctl.state", "balanced\n");

    wxRemoveFile(tools_.File("powerprofilesctl.state"));
    const ScriptResult result = Run("power-profile", "apply");
    EXPECT_EQ(ScriptOutcome::kNotApplicable, result.outcome);
    EXPECT_EQ("skipped: power-profiles-daemon does not run", wxJoin(result.output, '\n'));
}

TEST_F(DesktopItemsTest, NotificationsAreSilencedThroughTheDesktopThatRuns)
{
    tools_.Write("gsettings.state", "true\n");
    tools_.Write("dunstctl.state", "false\n");
    ExpectRoundTrip("notifications", "gsettings.state", "false\n");
    EXPECT_EQ("false\n", TempFolder::Read(tools_.File("dunstctl.state"))) << "one desktop is enough";

    wxRemoveFile(tools_.File("gsettings.state"));
    wxRemoveFile(saved_.File("notifications"));
    ExpectRoundTrip("notifications", "dunstctl.state", "true\n");

    // Without a session bus no desktop would read what the commands set
    // (unless this user has a session of its own after all).
    sessionBus_.Unset();
    ScriptResult result = Run("notifications", "apply");
    if (!wxFileName::Exists(wxString::Format("/run/user/%u/bus", getuid()))) {
        EXPECT_EQ(ScriptOutcome::kNotApplicable, result.outcome);
        EXPECT_EQ("false\n", TempFolder::Read(tools_.File("dunstctl.state")));
    }

    sessionBus_.Set("unix:path=/nonexistent/bus");
    wxRemoveFile(saved_.File("notifications"));
    wxRemoveFile(tools_.File("dunstctl.state"));
    result = Run("notifications", "apply");
    EXPECT_EQ(ScriptOutcome::kNotApplicable, result.outcome);
}

}  // namespace
}  // namespace preflight
