#include "privileged/Setup.h"

#include "privileged/Operations.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

const char* const kActionId = "com.vantreo.tidewell2014.privileged";

namespace {

// Creates the folders of `path` that are missing (0755).
bool MakeFolders(const std::string& path, std::string& error)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Writes the file beside its place and moves it there, so that a helper or
// rule in use is replaced whole.
bool Install(const std::string& path, const std::string& content, mode_t mode, std::string& error)
{
    const std::string written = path + ".new";
    if (!MakeFolders(path, error) || !WriteFile(written, content, error))
        return false;
    if (chmod(written.c_str(), mode) != 0 || rename(written.c_str(), path.c_str()) != 0) {
        error = "cannot install " + path + ": " + std::strerror(errno);
        unlink(written.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string ActionText(const std::string& helper)
{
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

bool InstallSetup(const SetupPaths& paths, const std::string& program, std::string& error)
{
    std::ifstream in(program, std::ios::binary);
    std::ostringstream copy;
    copy << in.rdbuf();
    if (!in || copy.str().empty()) {
        error = "cannot read " + program;
        return false;
    }
    return Install(paths.helper, copy.str(), 0755, error) && Install(paths.action, ActionText(paths.helper), 0644, error) &&
           Install(paths.rule, RuleText(), 0644, error);
}

}  // namespace privileged
