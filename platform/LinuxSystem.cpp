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

bool LinuxSystem::IsAdministrator()
{
    if (!adminFile_.empty() && wxFileName::FileExists(adminFile_)) {
        wxFFile file(adminFile_, "r");
        wxString text;
        if (file.IsOpened() && file.ReadAll(&text)) {
            text.Trim(true).Trim(false);
            if (text == "1" || text == "0")
                return text == "1";
        }
        wxLogWarning("LinuxSystem::IsAdministrator: '%s' should hold 1 or 0; using the process's groups",
                     adminFile_);
    }
    return IsElevated() || InAdministratorsGroup(ProcessGroups(), &LookUpSystemGroup);
}

bool LinuxSystem::IsElevated()
{
    return geteuid() == 0;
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
