#include "privileged/StateFolderLock.h"

#include "privileged/SafeFolders.h"
#include "privileged/System.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

StateFolderLock::StateFolderLock(std::string folder) : folder_(std::move(folder)) {}

StateFolderLock::~StateFolderLock()
{
    if (held_ < 0)
        return;
    // Gone before the lock is let go: a run that waited for it finds the
    // folder it holds removed and takes the one there is then.
    rmdir(folder_.c_str());
    flock(held_, LOCK_UN);
    close(held_);
}

bool StateFolderLock::Take(std::string& error)
{
    for (;;) {
        if (mkdir(folder_.c_str(), 0700) == 0) {
            made_ = true;
        } else if (errno != EEXIST) {
            error = Reason("cannot create", folder_);
            return false;
        }
        if (!StateFolderIsSafe(folder_, error))
            return false;
        const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            if (errno == ENOENT)
                continue;  // removed by the run that held it just now
            error = Reason("cannot open", folder_);
            return false;
        }
        int locked = 0;
        while ((locked = flock(folder, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            error = Reason("cannot lock", folder_);
            close(folder);
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(folder, &held) == 0 && lstat(folder_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            held_ = folder;
            return true;
        }
        // The run it waited for removed the folder; another may be there now.
        flock(folder, LOCK_UN);
        close(folder);
    }
}

}  // namespace privileged
