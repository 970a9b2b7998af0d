/*
 * Answers who the process runs as, its language, the OS and window activation. IsAdministrator and
 * IsElevated both ask SimulatedUser first. It reopens the admin file on every call, so a test can
 * change the file during a run. The effective uid and the process's groups decide only when that
 * gives nothing. The OS name and the version each reread the os-release file.
 */
#include "platform/LinuxSystem.h"

#include "platform/AdministratorsGroup.h"
#include "platform/SystemFacts.h"
#include "platform/X11Session.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <unistd.h>

namespace platform {

LinuxSystem::LinuxSystem(const wxString& osReleaseFile, const wxString& adminFile, const wxString& display)
    : osReleaseFile_(osReleaseFile), adminFile_(adminFile), display_(display)
{
}

wxString LinuxSystem::SimulatedUser()
{
    if (adminFile_.empty() || !wxFileName::FileExists(adminFile_))
        return wxString();
    wxFFile file(adminFile_, "r");
    wxString text;
    if (file.IsOpened() && file.ReadAll(&text)) {
        text.Trim(true).Trim(false);
        // Only these three exact words count after trimming; anything else, or an unreadable file,
        // falls through to the warning.
        if (text == "1" || text == "0" || text == "root")
            return text;
    }
    wxLogWarning("LinuxSystem: '%s' should hold 1, 0 or root; using the process's own user", adminFile_);
    return wxString();
}

bool LinuxSystem::IsAdministrator()
{
    const wxString user = SimulatedUser();
    // "1" and "root" both count as an administrator; "0" does not.
    if (!user.empty())
        return user != "0";
    return geteuid() == 0 || InAdministratorsGroup(ProcessGroups(), &LookUpSystemGroup);
}

bool LinuxSystem::IsElevated()
{
    const wxString user = SimulatedUser();
    // With an admin file, "1" is an administrator who is still not elevated.
    return user.empty() ? geteuid() == 0 : user == "root";
}

int LinuxSystem::GetUiLanguage()
{
    return UiLanguageFromEnvironment();
}

wxString LinuxSystem::GetOsName()
{
    return ReadOsRelease(osReleaseFile_).name;
}

wxString LinuxSystem::GetOsVersion()
{
    return ReadOsRelease(osReleaseFile_).version;
}

bool LinuxSystem::ActivateWindow(const wxString& title)
{
    return ActivateX11Window(display_, title);
}

}  // namespace platform
