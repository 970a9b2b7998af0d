/*
 * Runs the unattended forms of the settings program. Apply validates everything through Prepare
 * and then opens the record through OpenRecord before the first change. It then runs each step and
 * keeps a list of applied scripts in the SettingsRecord through Remember. Each script also gets
 * its own saved file in the record. Restore walks that list from newest to oldest and takes each
 * script off it once it is back. Check asks each listed script whether its setting still holds.
 */
#include "preflight/Preflight.h"

#include "platform/Platform.h"
#include "platform/TestHold.h"
#include "preflight/ItemScripts.h"
#include "preflight/SavedChoices.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace preflight {

namespace {

// The flush keeps progress in order with the scripts' output and with standard error even when
// standard output is a pipe.
void Say(const wxString& text)
{
    std::printf("Preflight: %s\n", text.utf8_str().data());
    std::fflush(stdout);
}

void Complain(const wxString& text)
{
    std::fprintf(stderr, "Preflight: %s\n", text.utf8_str().data());
}

}  // namespace

// Both paths are canonicalised before they are compared. With root /opt/tw and the current folder
// /opt/tw, "bin/Tidewell 2014" becomes /opt/tw/bin/Tidewell 2014 and yields "Tidewell 2014". The
// root itself gives "." and an outside file gives "..", and both are refused. An empty name is
// refused on its own, because making it absolute would give the current folder.
wxString ProfileNameOf(const Installation& installation, const wxString& configFile, wxString& error)
{
    std::error_code failure;
    const fs::path root = fs::weakly_canonical(fs::path(installation.root.utf8_string()), failure);
    const fs::path file =
        fs::weakly_canonical(fs::absolute(fs::path(NormaliseScriptPath(configFile).utf8_string()), failure), failure);
    const fs::path inside = file.lexically_relative(root);
    if (configFile.empty() || failure || inside.empty() || *inside.begin() == ".." || inside == "." ||
        !file.has_filename()) {
        error = wxString::Format("The configuration file \"%s\" does not lie below the installation folder %s",
                                 configFile, installation.root);
        return wxString();
    }
    return wxString::FromUTF8(file.filename().string());
}

Preflight::Preflight(const Installation& installation) : installation_(installation) {}

bool Preflight::Prepare(const wxString& configFile, std::vector<Step>& steps, wxString& error)
{
    const wxString name = ProfileNameOf(installation_, configFile, error);
    if (name.empty())
        return false;
    SystemConfig config;
    if (!config.Load(installation_.ProfileFile(), error))
        return false;
    const Profile* profile = config.Find(name);
    if (profile == nullptr) {
        error = wxString::Format("%s has no profile \"%s\" (it has %s)", installation_.ProfileFile(), name,
                                 config.ProfileNames());
        return false;
    }
    std::vector<wxString> chosen;
    bool saved = false;
    // Unlike the settings window, an unreadable choice file stops the whole apply.
    if (!SavedChoices::Read(installation_.ChoicesFile(), chosen, saved, error))
        return false;
    // A chosen name that is not in the profile fails the whole apply instead of being skipped.
    for (const wxString& script : chosen) {
        if (profile->FindByScript(script) == nullptr) {
            error = wxString::Format("%s: \"%s\" is not an item of the profile \"%s\"", installation_.ChoicesFile(),
                                     script, name);
            return false;
        }
    }
    // Steps follow the profile's order, and a script chosen twice still gives one step.
    for (const ConfigItem& item : profile->items) {
        const bool wanted = item.required || std::any_of(chosen.begin(), chosen.end(), [&](const wxString& script) {
                                return NormaliseScriptPath(script) == item.script;
                            });
        if (!wanted)
            continue;
        // Every script is resolved before anything runs, so one bad name means nothing changes.
        const wxString path = ResolveScript(installation_.ConfigFolder(), item.script, error);
        if (path.empty())
            return false;
        steps.push_back(Step{item, path});
    }
    return true;
}

bool Preflight::CheckRights(wxString& error)
{
    if (platform::System().IsAdministrator())
        return true;
    error = "The machine's settings can only be changed with administrator rights";
    return false;
}

bool Preflight::OpenRecord(SettingsRecord& record, wxString& error)
{
    // The rights are checked before the record is opened; without them the record is never opened.
    return CheckRights(error) && record.Open(error);
}

int Preflight::Apply(const wxString& configFile)
{
    std::vector<Step> steps;
    wxString error;
    SettingsRecord record(SettingsRecord::FolderFor(installation_.root));
    // Neither preparing nor opening the record changes the machine.
    if (!Prepare(configFile, steps, error) || !OpenRecord(record, error)) {
        Complain(error + "; nothing was changed");
        return kExitFailed;
    }
    platform::HoldForTest("settings-apply");
    bool restart = false;
    int failures = 0;
    // A failed step does not stop the later ones.
    for (const Step& step : steps) {
        if (!ApplyStep(record, step, restart))
            ++failures;
    }
    if (failures > 0) {
        Complain(wxString::Format("%d of %zu settings could not be applied", failures, steps.size()));
        return kExitFailed;
    }
    Say(restart ? "settings applied; the machine must restart" : "settings applied");
    return restart ? kExitRestartNeeded : kExitDone;
}

bool Preflight::ApplyStep(SettingsRecord& record, const Step& step, bool& restart)
{
    const wxString& script = step.item.script;
    // On the list before the script runs: a script that fails halfway may
    // have changed something that its saved file can put back.
    if (!Remember(record, script, true))
        return false;
    Say(step.item.description);
    const ScriptResult result =
        RunScript(step.path, "apply", record.SavedFileOf(script), kScriptTimeoutMs);
    Report(record, script, step.item.description, result);
    // A restart from any step makes the whole run report kExitRestartNeeded.
    switch (result.outcome) {
    case ScriptOutcome::kRestartNeeded:
        restart = true;
        [[fallthrough]];
    case ScriptOutcome::kDone:
        record.Note(script + " applied");
        return true;
    // The script stays listed when a saved file from an earlier run exists; otherwise it is taken
    // off the list. The step fails only when the list cannot be rewritten.
    case ScriptOutcome::kNotApplicable:
        record.Note(script + " skipped: not on this machine");
        // Nothing was changed unless an earlier run applied it.
        return wxFileName::FileExists(record.SavedFileOf(script)) || Remember(record, script, false);
    case ScriptOutcome::kFailed:
        break;
    }
    // A failed script stays on the applied list, so --restore tries to undo whatever it changed.
    record.Note(script + " failed: " + result.failure);
    Complain(wxString::Format("%s: failed (%s)", step.item.description, result.failure));
    return false;
}

bool Preflight::Remember(SettingsRecord& record, const wxString& script, bool applied)
{
    std::vector<wxString> list;
    wxString error;
    if (!record.Applied(list, error)) {
        Complain(error);
        return false;
    }
    const auto found = std::find(list.begin(), list.end(), script);
    // When the list already agrees, nothing is written: adding a script that is listed, or
    // removing one that is not, returns true at once.
    if (applied == (found != list.end()))
        return true;
    // New scripts go at the end, which makes the list oldest first; Restore depends on that order.
    if (applied)
        list.push_back(script);
    else
        list.erase(found);
    if (!record.SetApplied(list, error)) {
        Complain(error);
        return false;
    }
    return true;
}

void Preflight::Report(SettingsRecord& record, const wxString& script, const wxString& item,
                       const ScriptResult& result)
{
    // Every line is noted in the record whatever the outcome; only where it is shown depends on
    // failure.
    for (const wxString& line : result.output) {
        record.Note(script + ": " + line);
        // What a failed script said is why it failed: it goes with the
        // other complaints, which is all that a runner without a terminal
        // keeps (the harness takes standard error into its log and the
        // failure's message), and there it stands without the item's line.
        if (result.outcome == ScriptOutcome::kFailed)
            Complain(item + ": " + line);
        else
            Say("  " + line);
    }
}

int Preflight::Restore()
{
    SettingsRecord record(SettingsRecord::FolderFor(installation_.root));
    std::vector<wxString> applied;
    wxString error;
    // Restoring needs administrator rights, like applying.
    if (!OpenRecord(record, error) || !record.Applied(applied, error)) {
        Complain(error + "; nothing was restored");
        return kExitFailed;
    }
    if (applied.empty()) {
        Say("nothing to restore");
        return kExitRestored;
    }
    int failures = 0;
    // The list is walked backwards, so the newest change is undone first.
    for (auto script = applied.rbegin(); script != applied.rend(); ++script) {
        const wxString saved = record.SavedFileOf(*script);
        const wxString path = ResolveScript(installation_.ConfigFolder(), *script, error);
        ScriptResult result;
        // A script that cannot be resolved counts as a failed restore, and its resolution error is
        // the reason.
        if (path.empty()) {
            result.failure = error;
        } else {
            Say("restoring " + *script);
            result = RunScript(path, "restore", saved, kScriptTimeoutMs);
            Report(record, *script, *script, result);
        }
        if (result.outcome == ScriptOutcome::kFailed) {
            ++failures;
            record.Note(*script + " not restored: " + result.failure);
            Complain(wxString::Format("%s: not restored (%s)", *script, result.failure));
            // Skipping Remember keeps the failed script on the list for the next --restore.
            continue;
        }
        // kDone, kRestartNeeded and kNotApplicable all count as restored: the saved file is
        // deleted and the script leaves the list.
        record.Note(*script + " restored");
        if (wxFileName::FileExists(saved))
            wxRemoveFile(saved);
        if (!Remember(record, *script, false))
            ++failures;
    }
    if (failures > 0) {
        Complain(wxString::Format("%d settings could not be restored; --restore tries them again", failures));
        return kExitFailed;
    }
    Say("settings restored");
    return kExitRestored;
}

int Preflight::Check()
{
    // Reading needs no rights: any user of the run may ask.
    SettingsRecord record(SettingsRecord::FolderFor(installation_.root));
    std::vector<wxString> applied;
    wxString error;
    if (!record.Open(error) || !record.Applied(applied, error)) {
        Complain(error + "; nothing was checked");
        return kExitFailed;
    }
    int lost = 0;
    for (const wxString& script : applied) {
        // A script that cannot be resolved counts as lost, but it is reported only on standard
        // error.
        const wxString path = ResolveScript(installation_.ConfigFolder(), script, error);
        if (path.empty()) {
            ++lost;
            Complain(wxString::Format("%s: cannot be checked (%s)", script, error));
            continue;
        }
        const ScriptResult result = RunScript(path, "check", record.SavedFileOf(script), kScriptTimeoutMs);
        // Only a failed check counts; every other outcome means the setting is still in place.
        if (result.outcome != ScriptOutcome::kFailed)
            continue;
        ++lost;
        bool named = false;
        // The script's own "lost: " lines are passed on; when it gave none, one general line
        // stands in for them.
        for (const wxString& line : result.output) {
            if (line.StartsWith("lost: ")) {
                Say(script + ": " + line);
                named = true;
            }
        }
        if (!named)
            Say(wxString::Format("%s: lost: cannot be checked (%s)", script, result.failure));
    }
    if (lost > 0) {
        // Only a failed check is noted in the record.
        record.Note(wxString::Format("check: %d settings are no longer in place", lost));
        return kExitFailed;
    }
    Say("settings in place");
    return kExitInPlace;
}

}  // namespace preflight
