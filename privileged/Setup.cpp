/*
 * Performs the one-time setup. InstallSetup first confirms that pkexec and polkit's two folders
 * exist, checks that every folder on the way to the three installed files and the notes is root's,
 * and takes the state folder lock. All of this happens before anything is written. It then copies
 * the running program's bytes as the helper at mode 0755 and writes the polkit action and rule,
 * making missing folders with MakeFolders. Last, ClosedToOthers confirms that other accounts can
 * reach the helper, because pkexec must start it for them.
 */
#include "privileged/Setup.h"

#include "privileged/SafeFolders.h"
#include "privileged/StateFolderLock.h"
#include "privileged/System.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

const char* const kActionId = "com.vantreo.tidewell2014.privileged";

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder here.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the setup relies on and does not install itself; empty when all is there.
std::string Missing(const SetupPaths& paths)
{
    std::string missing;
    const auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
    struct stat info {};
    // pkexec must be a regular file that the caller may execute; a missing file, a folder, or a
    // file without execute permission all count as missing.
    if (stat(paths.pkexec.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(paths.pkexec.c_str(), X_OK) != 0)
        add("pkexec is not installed at " + paths.pkexec + " (Debian package pkexec)");
    if (!IsFolder(FolderOf(paths.action)))
        add("polkit's action folder " + FolderOf(paths.action) + " is missing (Debian package polkitd)");
    if (!IsFolder(FolderOf(paths.rule)))
        add("polkit's rule folder " + FolderOf(paths.rule) + " is missing (Debian package polkitd)");
    return missing;
}

// Empty when any account may reach `program` and start it, as pkexec must
// for the owner; else what stops them: the first folder on its real way
// that others may not pass, or the program itself.
std::string ClosedToOthers(const std::string& program)
{
    char real[PATH_MAX];
    if (realpath(program.c_str(), real) == nullptr)
        return Reason("cannot check", program);
    const std::string path = real;
    // Trace for "/usr/bin/x": the steps are "/", "/usr", "/usr/bin", then the whole path once find
    // returns npos. Each step needs the execute bit for others.
    for (size_t slash = 0;; slash = path.find('/', slash + 1)) {
        const std::string step = slash == std::string::npos ? path : path.substr(0, slash == 0 ? 1 : slash);
        struct stat info {};
        if (stat(step.c_str(), &info) != 0)
            return Reason("cannot check", step);
        if ((info.st_mode & S_IXOTH) == 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
            return step + " is mode " + mode;
        }
        if (slash == std::string::npos)
            return std::string();
    }
}

}  // namespace

std::string ActionText(const std::string& helper)
{
    // The helper's path goes into the exec.path annotation, which ties the action to pkexec
    // running that exact program. By default, only active sessions get it, and only after admin
    // authentication.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE policyconfig PUBLIC \"-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd\">\n"
               "<policyconfig>\n"
               "  <vendor>Vantreo</vendor>\n"
               "  <action id=\"") +
           kActionId +
           "\">\n"
           "    <description>Change the machine's power settings for a Tidewell 2014 run</description>\n"
           "    <message>Authentication is required to change the machine's power settings for a Tidewell 2014 "
           "run</message>\n"
           "    <defaults>\n"
           "      <allow_any>no</allow_any>\n"
           "      <allow_inactive>no</allow_inactive>\n"
           "      <allow_active>auth_admin_keep</allow_active>\n"
           "    </defaults>\n"
           "    <annotate key=\"org.freedesktop.policykit.exec.path\">" +
           helper +
           "</annotate>\n"
           "  </action>\n"
           "</policyconfig>\n";
}

std::string RuleText()
{
    // Grants the action without a password only to local, active subjects in one of the listed
    // groups; anyone else falls back to the action's defaults.
    return std::string("// Written by the Tidewell 2014 setup: members of the administrators' group in an\n"
                       "// active local session may use the benchmark's privileged helper without a password.\n"
                       "polkit.addRule(function(action, subject) {\n"
                       "    if (action.id == \"") +
           kActionId +
           "\" && subject.local && subject.active &&\n"
           "        (subject.isInGroup(\"sudo\") || subject.isInGroup(\"wheel\") || subject.isInGroup(\"admin\"))) {\n"
           "        return polkit.Result.YES;\n"
           "    }\n"
           "});\n";
}

bool InstallSetup(const SetupPaths& paths, const Machine& machine, const std::string& program, std::string& error)
{
    const std::string missing = Missing(paths);
    if (!missing.empty()) {
        error = "cannot set up, nothing was installed: " + missing;
        return false;
    }
    // The notes file is checked as well, so an unsafe state folder path is refused before anything
    // is written.
    for (const std::string& file : {paths.helper, paths.action, paths.rule, machine.stateFolder + "/" + kMadeFolders}) {
        if (!FoldersAreSafe(file, FolderOf(paths.rule), error)) {
            error = "refused, nothing was installed: " + error +
                    "; every folder on the way to what runs as root must be root's and writable by root alone";
            return false;
        }
    }
    // The notes of the folders it makes, held against a remove at the same time.
    StateFolderLock notes(machine.stateFolder);
    // Taken after the checks and before the program is read, so a failure here still leaves
    // nothing installed.
    if (!notes.Take(error)) {
        error = "refused, nothing was installed: " + error + "; the helper keeps its notes only in a folder of root's own";
        return false;
    }
    std::ifstream in(program, std::ios::binary);
    std::ostringstream copy;
    copy << in.rdbuf();
    // An empty copy is refused as well as a failed read, so an empty helper is never installed.
    if (!in || copy.str().empty()) {
        error = "cannot read " + program;
        return false;
    }
    const struct {
        const std::string& path;
        std::string content;
        unsigned mode;
    } files[] = {
        {paths.helper, copy.str(), 0755},
        {paths.action, ActionText(paths.helper), 0644},
        {paths.rule, RuleText(), 0644},
    };
    for (const auto& file : files) {
        // Files are written in order, and the first failure returns at once, leaving the earlier
        // ones in place.
        if (!MakeFolders(file.path, machine, error) || !ReplaceFile(file.path, file.content, file.mode, error))
            return false;
        std::printf("tidewell-privileged: installed %s\n", file.path.c_str());
    }
    // Checked after installing, so the copy's actual mode and folders are what gets tested; a
    // failure here leaves the files installed.
    const std::string closed = ClosedToOthers(paths.helper);
    if (!closed.empty()) {
        error = "not set up: " + closed + ", so pkexec cannot start the helper for anyone but root; give it mode "
                "0755 and run the setup again";
        return false;
    }
    return true;
}

}  // namespace privileged
