#pragma once
// The unattended work of the settings program: applying a profile's items
// ("-p"), putting back what they changed ("--restore") and checking that
// what they set is still in place ("--check").

#include "preflight/ItemScripts.h"
#include "preflight/SettingsRecord.h"
#include "preflight/SystemConfig.h"

#include <wx/string.h>

#include <vector>

namespace preflight {

// Exit codes of -p, as the runner's harness reads them, and of --restore.
constexpr int kExitRestartNeeded = 0;
constexpr int kExitDone = 15;
constexpr int kExitFailed = 1;
constexpr int kExitRestored = 0;
constexpr int kExitInPlace = 0;
constexpr int kExitUsage = 2;

// The files of an installation (BENCHMARK_DIR) that the program reads.
struct Installation {
    wxString root;

    wxString ConfigFolder() const { return root + "/Config/SystemConfig"; }
    wxString ProfileFile() const { return ConfigFolder() + "/SystemConfig.xml"; }
    wxString ChoicesFile() const { return ConfigFolder() + "/UserSavedConfig.txt"; }
};

// The profile named by a configuration file: the file's name ("bin/Tidewell
// 2014" names the profile "Tidewell 2014"). Empty, with `error` set, when the
// file does not lie below the installation.
wxString ProfileNameOf(const Installation& installation, const wxString& configFile, wxString& error);

class Preflight {
public:
    explicit Preflight(const Installation& installation);

    // Applies the required items of the profile that `configFile` names and
    // the items of UserSavedConfig.txt. Everything is checked before the first
    // change: a missing or malformed profile file or choice file, a profile
    // that is not there, a chosen item that is not in the profile, or a script
    // outside Config/SystemConfig changes nothing. An item that does not apply
    // on this machine is skipped; every other item is tried even after one
    // failed. kExitRestartNeeded, kExitDone or kExitFailed.
    int Apply(const wxString& configFile);

    // Puts back, newest first, what the applied items changed. An item whose
    // restore fails stays on the list for the next try. kExitRestored when all is
    // back (or nothing was changed), else kExitFailed.
    int Restore();

    // Asks each applied item whether its setting is still in place (a
    // restart may have undone it). kExitInPlace when every one is (or
    // nothing was applied), else kExitFailed with a "lost:" line for each
    // setting that is gone.
    int Check();

    // A script's time to apply or restore its item before it counts as hung.
    static constexpr int kScriptTimeoutMs = 10 * 60 * 1000;

private:
    struct Step {
        ConfigItem item;
        wxString path;  // the resolved script
    };

    bool Prepare(const wxString& configFile, std::vector<Step>& steps, wxString& error);
    bool CheckRights(wxString& error);
    bool OpenRecord(SettingsRecord& record, wxString& error);
    // Runs one item; false when it failed. Sets `restart` when it needs one.
    bool ApplyStep(SettingsRecord& record, const Step& step, bool& restart);
    bool Remember(SettingsRecord& record, const wxString& script, bool applied);
    // Notes each line the item's script said in the record and tells it:
    // as progress on standard output, or, when the script failed, on
    // standard error after the name of the `item`.
    void Report(SettingsRecord& record, const wxString& script, const wxString& item, const ScriptResult& result);

    Installation installation_;
};

}  // namespace preflight
