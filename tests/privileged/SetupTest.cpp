/*
 * Checks the polkit action and rule texts that the privileged setup writes, and which operations
 * the helper refuses to start, by effective uid and by whether pkexec launched it. The first test
 * looks for fragments in the generated strings rather than comparing whole documents, so the
 * layout around them may change. The second runs a table of cases through RefusalToStart and
 * requires both the exit code and whether a refusal message came back to match.
 */
#include "privileged/Setup.h"
#include "privileged/Start.h"

#include <gtest/gtest.h>

using privileged::Operation;

TEST(PrivilegedSetupTest, ActionLetsPkexecStartOnlyTheCopyAndTheRuleOnlyTheAdministratorsGroups)
{
    // The path is only echoed back: the action must name exactly this path as the one program
    // pkexec may run.
    const std::string helper = "/usr/local/libexec/tidewell/tidewell-privileged";
    const std::string action = privileged::ActionText(helper);
    EXPECT_NE(std::string::npos, action.find("<action id=\"" + std::string(privileged::kActionId) + "\">"));
    EXPECT_NE(std::string::npos, action.find("\"org.freedesktop.policykit.exec.path\">" + helper + "<"));
    // With allow_any and allow_inactive both "no", remote and inactive sessions get nothing from
    // the action itself, so any grant comes from the rule.
    EXPECT_NE(std::string::npos, action.find("<allow_any>no</allow_any>"));
    EXPECT_NE(std::string::npos, action.find("<allow_inactive>no</allow_inactive>"));

    // Every distribution's administrators' group, and only in an active
    // local session: a member logged on from afar gets no grant.
    const std::string rule = privileged::RuleText();
    EXPECT_NE(std::string::npos, rule.find("action.id == \"" + std::string(privileged::kActionId) + "\""));
    EXPECT_NE(std::string::npos, rule.find("subject.local && subject.active"));
    for (const char* group : {"sudo", "wheel", "admin"})
        EXPECT_NE(std::string::npos, rule.find("subject.isInGroup(\"" + std::string(group) + "\")")) << group;
}

TEST(PrivilegedSetupTest, SetupAndRemovalAreRefusedThroughPkexecAndEverythingWithoutRoot)
{
    // One call: the operation, the effective uid, whether pkexec started it, and the exit code it
    // must produce.
    struct Case {
        Operation operation;
        uid_t euid;
        bool throughPkexec;
        int code;  // 0: allowed
    };
    const Case cases[] = {
        {Operation::kSetup, 0, false, 0},
        {Operation::kRemove, 0, false, 0},
        // What pkexec may start must not be changed by what pkexec starts.
        {Operation::kSetup, 0, true, privileged::kExitRefused},
        {Operation::kRemove, 0, true, privileged::kExitRefused},
        {Operation::kSetup, 1000, true, privileged::kExitRefused},
        {Operation::kDropCaches, 0, true, 0},
        {Operation::kPauseTimers, 0, true, 0},
        {Operation::kSetClock, 0, true, 0},
        {Operation::kSetup, 1000, false, privileged::kExitNotRoot},
        {Operation::kDropCaches, 1000, false, privileged::kExitNotRoot},
    };
    for (const Case& c : cases) {
        // -1 matches no expected code, so a call that never sets code fails the comparison.
        int code = -1;
        const std::string refusal = privileged::RefusalToStart(c.operation, c.euid, c.throughPkexec, code);
        const std::string shown = std::to_string(static_cast<int>(c.operation)) + " uid " + std::to_string(c.euid) +
                                  (c.throughPkexec ? " pkexec" : "");
        EXPECT_EQ(c.code, code) << shown;
        // An empty refusal must go with code 0, and a message with a nonzero code; e.g. kSetup at
        // uid 0 through pkexec yields kExitRefused and some text.
        EXPECT_EQ(c.code == 0, refusal.empty()) << shown << ": " << refusal;
    }
}
