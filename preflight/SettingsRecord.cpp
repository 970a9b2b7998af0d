/*
 * Manages one record folder. Open creates the folder and holds an exclusive flock on its lock file
 * until the object is destroyed. The other methods only build paths inside the folder or read and
 * write files there. The applied list uses the SavedChoices line format, so it has the same length
 * limit and the same handling of blank lines.
 */
#include "preflight/SettingsRecord.h"

#include "platform/Platform.h"
#include "helpers/ProgramSupport.h"
#include "preflight/SavedChoices.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace preflight {

SettingsRecord::SettingsRecord(const wxString& folder) : folder_(folder) {}

SettingsRecord::~SettingsRecord()
{
    // lock_ stays -1 unless Open got as far as opening the file, and closing that descriptor
    // releases the flock.
    if (lock_ >= 0)
        close(lock_);
}

wxString SettingsRecord::FolderFor(const wxString& benchmarkDir)
{
    const wxString simulated = platform::SimulatedMachineFolder();
    // A non-empty simulated folder takes the place of the installation's folder.
    if (!simulated.empty())
        return simulated + "/preflight";
    return benchmarkDir + "/Config/SystemConfig/Saved";
}

bool SettingsRecord::Open(wxString& error)
{
    const std::string folder = folder_.utf8_string();
    // EEXIST is accepted so that an existing folder is reused; its mode is then left as it is.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = wxString::Format("%s: cannot be made: %s", folder_, programs::ErrnoText());
        return false;
    }
    const std::string lock = folder + "/lock";
    lock_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_EX blocks until the current holder lets go, and O_CLOEXEC keeps programs started later
    // from inheriting the descriptor and with it the lock.
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) {
        error = wxString::Format("%s: cannot be locked: %s", wxString::FromUTF8(lock), programs::ErrnoText());
        return false;
    }
    return true;
}

bool SettingsRecord::Applied(std::vector<wxString>& scripts, wxString& error) const
{
    // Whether the file exists is discarded, so a missing applied.txt reads as an empty list.
    bool exists = false;
    return SavedChoices::Read(folder_ + "/applied.txt", scripts, exists, error);
}

bool SettingsRecord::SetApplied(const std::vector<wxString>& scripts, wxString& error)
{
    return SavedChoices::Write(folder_ + "/applied.txt", scripts, error);
}

wxString SettingsRecord::SavedFileOf(const wxString& script) const
{
    wxString name = script;
    // "%" is escaped first so that the "%2F" added next is left alone; "Linux/a%b" becomes
    // "Linux%2Fa%25b.saved", so different scripts get different file names.
    name.Replace("%", "%25");
    name.Replace("/", "%2F");
    return folder_ + "/" + name + ".saved";
}

void SettingsRecord::Note(const wxString& line)
{
    // A failed append is only printed, and the caller carries on.
    std::string error;
    if (!programs::AppendLine((folder_ + "/changes.log").utf8_string(),
                              programs::UtcTimestamp() + " " + line.utf8_string(), error))
        std::fprintf(stderr, "Preflight: %s\n", error.c_str());
}

}  // namespace preflight
