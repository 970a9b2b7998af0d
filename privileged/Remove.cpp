#include "privileged/Remove.h"

#include "privileged/Record.h"
#include "privileged/StateFolderLock.h"
#include "privileged/System.h"
#include "privileged/UpdateTimers.h"
#include "privileged/WakeAlarm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

namespace {

class Removal {
public:
    explicit Removal(std::string& error) : error_(error) {}

    void Said(const std::string& what) const { std::printf("tidewell-privileged: %s\n", what.c_str()); }
    void Failed(const std::string& why)
    {
        error_ += (error_.empty() ? "" : "; ") + why;
        ok_ = false;
    }
    // Removes a file when it is there (its folder may be gone too); true
    // when it was removed.
    bool File(const std::string& path)
    {
        if (unlink(path.c_str()) == 0) {
            Said("removed " + path);
            return true;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            Failed(Reason("cannot remove", path));
        return false;
    }
    // A folder it made that others' files keep: noted still, for a later remove.
    void Kept(const std::string& folder)
    {
        Said("kept " + folder + ": other files are in it");
        kept_ += (kept_.empty() ? "" : ", ") + folder;
    }
    bool Ok() const { return ok_; }
    const std::string& KeptFolders() const { return kept_; }

private:
    std::string& error_;
    bool ok_ = true;
    std::string kept_;
};

// The folders remove may take away: those on the way to the helper's copy
// below /usr/local, and logind's drop-in folder; only when the record says
// the setup or the helper made them.
bool MayRemoveFolder(const std::string& folder, const SetupPaths& paths, const Machine& machine)
{
    if (folder == FolderOf(machine.logindDropIn))
        return true;
    const std::string top = "/usr/local/";
    return folder.size() > top.size() && folder.compare(0, top.size(), top) == 0 &&
           paths.helper.compare(0, folder.size() + 1, folder + "/") == 0;
}

// Whether `folder`, noted in `folders`, is still the folder that was made:
// there, and reached through none that was made and has since become
// something else (a link that would lead the removal elsewhere).
bool StillMade(const std::string& folder, const RecordEntries& folders)
{
    for (const auto& entry : folders) {
        const std::string& made = entry.first;
        if (made != folder && folder.compare(0, made.size() + 1, made + "/") != 0)
            continue;
        struct stat info {};
        if (lstat(made.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

void RemoveMadeFolders(const SetupPaths& paths, const Machine& machine, Removal& removal)
{
    const Record made(machine.stateFolder, kMadeFolders);
    RecordEntries folders;
    std::string why;
    if (!made.Read(folders, why)) {
        removal.Failed("the folders it made are kept: " + why);
        return;
    }
    // The deepest first: a folder goes only once it is empty.
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& entry : folders) {
        const std::string& folder = entry.first;
        // The note goes with the folder, never before it: a folder still
        // there stays noted, and the next remove tries it again.
        if (MayRemoveFolder(folder, paths, machine)) {
            struct stat info {};
            if (!StillMade(folder, folders)) {
                if (lstat(folder.c_str(), &info) == 0)
                    removal.Said("left " + folder + " as it is: it is no longer the folder it made");
            } else if (rmdir(folder.c_str()) == 0) {
                removal.Said("removed " + folder);
            } else if (errno == ENOTEMPTY || errno == EEXIST) {
                removal.Kept(folder);
                continue;
            } else if (errno != ENOENT) {
                removal.Failed(Reason("cannot remove", folder));
                continue;
            }
        }
        if (!made.Drop(folder, why))
            removal.Failed(why);
    }
}

// The folders on the way to the helper's copy that remove may take away and
// that are there, the deepest first.
std::string FoldersInPlace(const SetupPaths& paths, const Machine& machine)
{
    std::string there;
    for (std::string folder = FolderOf(paths.helper); MayRemoveFolder(folder, paths, machine);
         folder = FolderOf(folder)) {
        struct stat info {};
        if (lstat(folder.c_str(), &info) == 0)
            there += (there.empty() ? "" : ", ") + folder;
    }
    return there;
}

}  // namespace

bool RemoveSetup(const SetupPaths& paths, const Machine& machine, Leftovers& left, std::string& error)
{
    error.clear();
    left = Leftovers();
    Removal removal(error);
    std::string why;
    StateFolderLock notes(machine.stateFolder);
    const bool noted = notes.Take(why);
    if (!noted)
        removal.Failed("its notes are not read, so the update timers it paused, the wake alarm it set and the "
                       "folders it made are left as they are: " + why);
    else if (!ResumeTimers(machine, why))
        removal.Failed(why);
    if (removal.File(machine.logindDropIn) && !ReloadLogind(machine, why))
        removal.Failed("logind did not read its configuration again: " + why);
    std::string said;
    if (noted && !ClearOwnWakeAlarm(machine, said, why))
        removal.Failed(why);
    if (!said.empty())
        removal.Said(said);
    for (const std::string& file : {paths.helper, paths.action, paths.rule})
        removal.File(file);
    if (noted)
        RemoveMadeFolders(paths, machine, removal);
    left.kept = removal.KeptFolders();
    left.unnoted = noted && notes.FoundNone();
    if (left.unnoted)
        left.inPlace = FoldersInPlace(paths, machine);
    return removal.Ok();
}

}  // namespace privileged
