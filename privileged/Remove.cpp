#include "privileged/Remove.h"

#include "privileged/Record.h"
#include "privileged/System.h"
#include "privileged/UpdateTimers.h"
#include "privileged/WakeAlarm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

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
    // Removes a file when it is there; true when it was removed.
    bool File(const std::string& path)
    {
        if (unlink(path.c_str()) == 0) {
            Said("removed " + path);
            return true;
        }
        if (errno != ENOENT)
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
            if (rmdir(folder.c_str()) == 0) {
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

}  // namespace

bool RemoveSetup(const SetupPaths& paths, const Machine& machine, std::string& kept, std::string& error)
{
    error.clear();
    Removal removal(error);
    std::string why;
    if (!ResumeTimers(machine, why))
        removal.Failed(why);
    if (removal.File(machine.logindDropIn) && !ReloadLogind(machine, why))
        removal.Failed("logind did not read its configuration again: " + why);
    std::string said;
    if (!ClearOwnWakeAlarm(machine, said, why))
        removal.Failed(why);
    if (!said.empty())
        removal.Said(said);
    for (const std::string& file : {paths.helper, paths.action, paths.rule})
        removal.File(file);
    RemoveMadeFolders(paths, machine, removal);
    kept = removal.KeptFolders();
    return removal.Ok();
}

}  // namespace privileged
