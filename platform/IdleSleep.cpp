/*
 * Reads and sets the idle time after which the machine sleeps, in seconds, 0 meaning never.
 * DesktopIdleSleep works through settings_ on one desktop's power schema. LogindIdleSleep merges
 * logind's [Login] files in logind's order and writes its own drop-in, directly when elevated or
 * through the privileged helper otherwise, then rereads the files to check that no other file
 * overrides it. MakeIdleSleep picks the desktop form only with a session bus and a known desktop
 * family.
 */
#include "platform/IdleSleep.h"

#include "platform/AtomicFile.h"
#include "platform/SysTree.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <climits>
#include <map>

namespace platform {

namespace {

constexpr int kCommandTimeoutMs = 15000;

// Only GNOME's schema names an action key, so there 0 seconds is stored as the action "nothing";
// Cinnamon and MATE (actionKey nullptr) keep everything in the timeout key.
const DesktopIdleSleep::Schema kGnome = {"org.gnome.settings-daemon.plugins.power", "sleep-inactive-ac-timeout",
                                         "sleep-inactive-ac-type"};
const DesktopIdleSleep::Schema kCinnamon = {"org.cinnamon.settings-daemon.plugins.power", "sleep-inactive-ac-timeout",
                                            nullptr};
const DesktopIdleSleep::Schema kMate = {"org.mate.power-manager", "sleep-computer-ac", nullptr};

// The idle actions of logind that put the machine to sleep.
const char* const kSleepActions[] = {"suspend", "hibernate", "hybrid-sleep", "suspend-then-hibernate"};

wxArrayString Args(std::initializer_list<wxString> args)
{
    wxArrayString argv;
    for (const wxString& arg : args)
        argv.push_back(arg);
    return argv;
}

// The [Login] settings of one file into `settings`; later files override.
void ReadLoginSection(const wxString& path, std::map<wxString, wxString>& settings)
{
    wxFFile file;
    wxString text;
    {
        // A file that is missing or unreadable is skipped without a log line; the wxLogNull lives
        // only in this block.
        const wxLogNull quiet;
        if (!file.Open(path, "r") || !file.ReadAll(&text))
            return;
    }
    bool inLogin = false;
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken().Strip(wxString::both);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Only an exact "[Login]" line opens the section; any other header closes it, so that
            // header's keys are ignored.
            inLogin = line == "[Login]";
            continue;
        }
        // Splits at the first '=' and trims both sides: "IdleActionSec = 20min" sets IdleActionSec
        // to "20min". A key seen again overwrites, so the last file and line win.
        if (inLogin && line.Contains("="))
            settings[line.BeforeFirst('=').Strip(wxString::both)] = line.AfterFirst('=').Strip(wxString::both);
    }
}

bool IsSleepAction(const wxString& action)
{
    for (const char* sleep : kSleepActions)
        if (action == sleep)
            return true;
    return false;
}

}  // namespace

// An unknown desktop (kNone) gives nullptr, which sends MakeIdleSleep to logind.
const DesktopIdleSleep::Schema* DesktopIdleSleep::SchemaOf(const wxString& currentDesktops)
{
    switch (DesktopFamilyOf(currentDesktops)) {
    case DesktopFamily::kGnome:
        return &kGnome;
    case DesktopFamily::kCinnamon:
        return &kCinnamon;
    case DesktopFamily::kMate:
        return &kMate;
    case DesktopFamily::kNone:
        break;
    }
    return nullptr;
}

DesktopIdleSleep::DesktopIdleSleep(const Schema& schema, CommandRunner run)
    : schema_(schema), settings_(schema.schema, std::move(run))
{
}

bool DesktopIdleSleep::Read(const char* key, wxString& value)
{
    return settings_.Read(key, value, "DesktopIdleSleep::Get");
}

bool DesktopIdleSleep::Write(const char* key, const wxString& value)
{
    return settings_.Write(key, value, "DesktopIdleSleep::Set");
}

SettingAccess DesktopIdleSleep::Get(long& seconds)
{
    wxString action;
    if (schema_.actionKey) {
        if (!Read(schema_.actionKey, action))
            return SettingAccess::kFailed;
        // With action "nothing" the stored timeout is ignored and reads as 0; any other action,
        // even one that is not "suspend", falls through to the timeout.
        if (action == "nothing") {
            seconds = 0;
            return SettingAccess::kDone;
        }
    }
    wxString timeout;
    long value = 0;
    if (!Read(schema_.timeoutKey, timeout))
        return SettingAccess::kFailed;
    // A negative or non-numeric timeout fails and leaves `seconds` untouched.
    if (!timeout.ToLong(&value) || value < 0) {
        wxLogWarning("%s: %s %s is '%s', not a number of seconds", "DesktopIdleSleep::Get", schema_.schema,
                     schema_.timeoutKey, timeout);
        return SettingAccess::kFailed;
    }
    seconds = value;
    return SettingAccess::kDone;
}

SettingAccess DesktopIdleSleep::Set(long seconds)
{
    // Turning sleep off on GNOME writes only the action and keeps the old timeout. Any other value
    // writes the timeout first and then forces the action to "suspend", so a stored "hibernate"
    // becomes "suspend"; a failed timeout write leaves the action as it was.
    if (schema_.actionKey && seconds == 0)
        return Write(schema_.actionKey, "nothing") ? SettingAccess::kDone : SettingAccess::kFailed;
    if (!Write(schema_.timeoutKey, wxString::Format("%ld", seconds)))
        return SettingAccess::kFailed;
    if (schema_.actionKey && !Write(schema_.actionKey, "suspend"))
        return SettingAccess::kFailed;
    return SettingAccess::kDone;
}

LogindIdleSleep::LogindIdleSleep(LogindFiles files, CommandRunner run, bool elevated, PrivilegedHelper helper)
    : files_(std::move(files)), run_(std::move(run)), elevated_(elevated), helper_(std::move(helper))
{
}

// Sums number-and-unit pairs, with spaces allowed around them and a bare number counting as
// seconds: "1h 30min" is 3600 + 30 × 60 = 5400, and "90" is 90. Numbers are whole ASCII digits
// only, so "1.5h" fails at the '.'. An unknown unit, or a unit with no number, fails as well;
// "infinity" reads as 0.
bool LogindIdleSleep::ParseTimeSpan(const wxString& text, long& seconds)
{
    static const std::map<wxString, double> kUnits = {
        {"", 1},           {"s", 1},       {"sec", 1},      {"second", 1},   {"seconds", 1}, {"m", 60},
        {"min", 60},       {"minute", 60}, {"minutes", 60}, {"h", 3600},     {"hr", 3600},   {"hour", 3600},
        {"hours", 3600},   {"d", 86400},   {"day", 86400},  {"days", 86400}, {"w", 604800},  {"week", 604800},
        {"weeks", 604800}, {"ms", 1e-3},   {"msec", 1e-3},  {"us", 1e-6},    {"usec", 1e-6},
    };
    const wxString span = text.Strip(wxString::both);
    if (span == "infinity") {
        seconds = 0;
        return true;
    }
    double total = 0.0;
    size_t at = 0;
    bool any = false;
    while (at < span.length()) {
        while (at < span.length() && span[at] == ' ')
            ++at;
        if (at == span.length())
            break;
        const size_t numberStart = at;
        while (at < span.length() && span[at].IsAscii() && isdigit(span[at]))
            ++at;
        const size_t numberEnd = at;
        while (at < span.length() && span[at] == ' ')
            ++at;
        const size_t unitStart = at;
        while (at < span.length() && span[at].IsAscii() && isalpha(span[at]))
            ++at;
        double number = 0.0;
        const auto unit = kUnits.find(span.Mid(unitStart, at - unitStart));
        if (numberEnd == numberStart || unit == kUnits.end() ||
            !span.Mid(numberStart, numberEnd - numberStart).ToCDouble(&number))
            return false;
        total += number * unit->second;
        any = true;
    }
    // Blank text has no pair and fails; a sum above LONG_MAX fails instead of reaching the cast.
    if (!any || total > LONG_MAX)
        return false;
    seconds = static_cast<long>(total);
    return true;
}

bool LogindIdleSleep::HasLogind() const
{
    // logind counts as present when its main file or any drop-in folder exists; without either,
    // Get and Set give kNotSupported.
    if (wxFileName::FileExists(files_.config))
        return true;
    for (const wxString& folder : files_.dropInFolders)
        if (wxFileName::DirExists(folder))
            return true;
    return false;
}

void LogindIdleSleep::ReadEffective(wxString& action, wxString& span) const
{
    // logind's own defaults, then its file, then the drop-ins in the order of
    // their names, a file of a later folder replacing one of the same name.
    std::map<wxString, wxString> settings = {{"IdleAction", "ignore"}, {"IdleActionSec", "30min"}};
    ReadLoginSection(files_.config, settings);
    std::map<wxString, wxString> dropIns;
    for (const wxString& folder : files_.dropInFolders)
        for (const wxString& name : TreeEntries(folder))
            if (name.EndsWith(".conf"))
                dropIns[name] = wxFileName(folder, name).GetFullPath();
    for (const auto& [name, path] : dropIns)
        ReadLoginSection(path, settings);
    action = settings["IdleAction"];
    span = settings["IdleActionSec"];
}

SettingAccess LogindIdleSleep::Get(long& seconds)
{
    if (!HasLogind())
        return SettingAccess::kNotSupported;
    wxString action;
    wxString span;
    ReadEffective(action, span);
    // The default "ignore", or any other action that does not sleep, such as "lock", reads as 0
    // whatever IdleActionSec says.
    if (!IsSleepAction(action)) {
        seconds = 0;
        return SettingAccess::kDone;
    }
    long value = 0;
    if (!ParseTimeSpan(span, value)) {
        wxLogWarning("%s: logind's IdleActionSec '%s' is not a time span", "LogindIdleSleep::Get", span);
        return SettingAccess::kFailed;
    }
    seconds = value;
    return SettingAccess::kDone;
}

bool LogindIdleSleep::Reload()
{
    wxArrayString output;
    // SIGHUP to logind's main process makes it read its files again.
    return RunToSuccess(run_,
                        Args({"systemctl", "kill", "--kill-whom=main", "--signal=SIGHUP", "systemd-logind.service"}),
                        output, kCommandTimeoutMs, "LogindIdleSleep::Set");
}

SettingAccess LogindIdleSleep::Set(long seconds)
{
    if (!HasLogind())
        return SettingAccess::kNotSupported;
    // Without elevation this process writes nothing itself and only rereads the files afterwards
    // to confirm the value.
    if (!elevated_) {
        // The helper writes the drop-in and has logind read it again.
        if (!helper_.Run({"logind-idle", wxString::Format("%ld", seconds)}, "LogindIdleSleep::Set"))
            return SettingAccess::kFailed;
        return Overridden(seconds) ? SettingAccess::kFailed : SettingAccess::kDone;
    }
    wxString error;
    const wxString folder = wxFileName(files_.ownDropIn).GetPath();
    if (!wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL) ||
        !WriteFileAtomically(files_.ownDropIn, LogindIdleDropIn(seconds), 0644, &error)) {
        wxLogWarning("%s: cannot write %s: %s", "LogindIdleSleep::Set", files_.ownDropIn, error);
        return SettingAccess::kFailed;
    }
    // Checked before the reload, because the check reads the files: if another file wins,
    // reloading could not apply the value. The drop-in just written stays in place.
    if (Overridden(seconds))
        return SettingAccess::kFailed;
    return Reload() ? SettingAccess::kDone : SettingAccess::kFailed;
}

bool LogindIdleSleep::Overridden(long seconds)
{
    long effective = -1;
    // Get rereads every file, so a drop-in whose name sorts after the own one and sets
    // IdleActionSec=20min makes Set(600) see 1200 and fail. If Get itself fails, effective stays
    // -1, and the warning shows that.
    if (Get(effective) == SettingAccess::kDone && effective == seconds)
        return false;
    wxLogWarning("%s: another of logind's files overrides %s; the idle sleep stays at %ld seconds",
                 "LogindIdleSleep::Set", files_.ownDropIn, effective);
    return true;
}

std::unique_ptr<ITimeoutSetting> MakeIdleSleep(const wxString& currentDesktops, bool sessionBus)
{
    // Without a session bus, or on an unknown desktop, logind is used with LogindIdleSleep's
    // default arguments.
    const DesktopIdleSleep::Schema* schema = sessionBus ? DesktopIdleSleep::SchemaOf(currentDesktops) : nullptr;
    if (schema)
        return std::make_unique<DesktopIdleSleep>(*schema, &RunAndCapture);
    return std::make_unique<LogindIdleSleep>();
}

}  // namespace platform
