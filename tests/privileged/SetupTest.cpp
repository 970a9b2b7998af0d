#include "privileged/Setup.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string Read(const wxString& path)
{
    return testsupport::TempFolder::Read(path).utf8_string();
}

}  // namespace

TEST(PrivilegedSetupTest, InstallsTheHelpersCopyAndTheActionAndRuleThatNameIt)
{
    testsupport::TempFolder root;
    const wxString program = root.Write("built-helper", "#!helper");
    privileged::SetupPaths paths;
    paths.helper = root.File("libexec/tidewell/tidewell-privileged").utf8_string();
    paths.action = root.File("actions/helper.policy").utf8_string();
    paths.rule = root.File("rules.d/50-helper.rules").utf8_string();
    std::string error;
    ASSERT_TRUE(privileged::InstallSetup(paths, program.utf8_string(), error)) << error;

    EXPECT_EQ("#!helper", Read(paths.helper));
    struct stat info {};
    ASSERT_EQ(0, stat(paths.helper.c_str(), &info));
    EXPECT_EQ(0755u, info.st_mode & 07777u);
    // pkexec starts only the program the action names, and the rule lets
    // only the administrators' group in an active local session skip the
    // password.
    const std::string action = Read(paths.action);
    EXPECT_NE(std::string::npos, action.find("<action id=\"" + std::string(privileged::kActionId) + "\">"));
    EXPECT_NE(std::string::npos, action.find("\"org.freedesktop.policykit.exec.path\">" + paths.helper + "<"));
    EXPECT_NE(std::string::npos, action.find("<allow_any>no</allow_any>"));
    const std::string rule = Read(paths.rule);
    EXPECT_NE(std::string::npos, rule.find("action.id == \"" + std::string(privileged::kActionId) + "\""));
    EXPECT_NE(std::string::npos, rule.find("subject.local && subject.active"));
    EXPECT_NE(std::string::npos, rule.find("subject.isInGroup(\"sudo\")"));

    EXPECT_FALSE(privileged::InstallSetup(paths, root.File("missing").utf8_string(), error));
    EXPECT_NE(std::string::npos, error.find("missing"));
}
