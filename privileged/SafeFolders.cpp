/*
 * Checks folder paths before root relies on them. CheckSteps walks a path from "/" one step at a
 * time with lstat, and each existing step must be root's, or the polkitd account's for the rule
 * folder only. Unless it is a link, a step must also be a folder that group and others cannot
 * write. FoldersAreSafe walks the file's folder, then the real path of the deepest existing step.
 */
#include "privileged/SafeFolders.h"

#include "privileged/System.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

namespace {

bool TrustedOwner(const std::string& folder, uid_t owner, const std::string& polkitRules)
{
    if (owner == 0)
        return true;
    const passwd* polkit = getpwnam("polkitd");
    return folder == polkitRules && polkit != nullptr && polkit->pw_uid == owner;
}

// Checks each existing step of `folder` ("/a/b/c": "/", "/a", "/a/b",
// "/a/b/c") as it is named, links included; the deepest existing step is
// returned in `deepest`.
bool CheckSteps(const std::string& folder, const std::string& polkitRules, std::string& deepest, std::string& error)
{
    // Trace for "/a/b": the steps are "/", then "/a" (slash 2), then "/a/b" (slash npos), each
    // checked before the next is built.
    size_t slash = 0;
    std::string step = "/";
    for (;;) {
        struct stat info {};
        if (lstat(step.c_str(), &info) != 0) {
            // The first missing step ends the walk with success, since nothing deeper can exist;
            // the caller makes what is missing.
            if (errno == ENOENT)
                return true;
            error = "cannot check " + step + ": " + std::strerror(errno);
            return false;
        }
        if (!TrustedOwner(step, info.st_uid, polkitRules)) {
            error = step + " is not owned by root";
            return false;
        }
        // A link's own mode bits carry no meaning, so only its owner is checked here; its target
        // is checked through realpath in FoldersAreSafe.
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISDIR(info.st_mode)) {
                error = step + " is not a folder";
                return false;
            }
            if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
                error = step + " may be written by others than root";
                return false;
            }
        }
        deepest = step;
        if (slash == std::string::npos || step == folder)
            return true;
        slash = folder.find('/', slash + 1);
        step = folder.substr(0, slash);
    }
}

}  // namespace

bool FoldersAreSafe(const std::string& file, const std::string& polkitRules, std::string& error)
{
    const std::string folder = FolderOf(file);
    std::string deepest;
    if (!CheckSteps(folder.empty() ? "/" : folder, polkitRules, deepest, error))
        return false;
    // A link on the way leads elsewhere: the folders of where it leads count too.
    char real[PATH_MAX];
    if (realpath(deepest.c_str(), real) == nullptr) {
        error = "cannot check " + deepest + ": " + std::strerror(errno);
        return false;
    }
    std::string ignored;
    // Equal paths mean there is no link on the way, so one walk is enough.
    return real == deepest || CheckSteps(real, polkitRules, ignored, error);
}

bool StateFolderIsSafe(const std::string& folder, std::string& error)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        error = "cannot check " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(info.st_mode))
        error = "the state folder " + folder + " is a link";
    else if (!S_ISDIR(info.st_mode))
        error = "the state folder " + folder + " is not a folder";
    else if (info.st_uid != geteuid())
        error = "the state folder " + folder + " is not owned by root";
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        error = "the state folder " + folder + " may be written by others than root";
    else
        return true;
    return false;
}

}  // namespace privileged
