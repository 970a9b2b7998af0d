// Turning a scenario's command line into an argument array, and a script's
// end into a response status.
#include "harness/CommandLine.h"
#include "harness/ScriptExit.h"

#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <csignal>

namespace {

// Splitting breaks at runs of spaces and tabs, keeps single- or double-quoted parts together,
// joins quoted text to adjacent characters, keeps "" as an empty argument and leaves $, ;, |, >, *
// and backslashes as literal text; an unterminated quote or a blank line is refused with an error
// text.
TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedPartsTogether)
{
    const struct {
        const char* line;
        const char* args;  // joined with "|"; null: refused
    } cases[] = {
        {"prog a  b\tc", "prog|a|b|c"},
        {"  prog  ", "prog"},
        {"\"/opt/My Tools/run\" -x", "/opt/My Tools/run|-x"},
        {"prog \"a b\"c 'd \"e\"'", "prog|a bc|d \"e\""},
        {"prog \"\" x", "prog||x"},
        {"prog $HOME;rm|x>y *", "prog|$HOME;rm|x>y|*"},
        {"prog C:\\dir\\f", "prog|C:\\dir\\f"},
        {"prog \"open", nullptr},
        {"prog 'open", nullptr},
        {"   ", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        wxArrayString args;
        wxString error;
        const bool split = SplitCommandLine(c.line, args, error);
        ASSERT_EQ(split, c.args != nullptr);
        if (split) {
            // The '\0' escape character makes wxJoin insert no escapes, so the expected strings
            // match the arguments exactly.
            EXPECT_EQ(wxJoin(args, '|', '\0'), c.args);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(CommandLine, ExpandsReferencesInsideEachArgument)
{
    testsupport::ScopedEnv variable("TW_SPLIT_TEST", "x y");
    wxArrayString args;
    wxString error;
    // References expand after splitting, so the value "x y" stays inside one argument, and an
    // unset reference is kept as written.
    ASSERT_TRUE(ExpandCommandLine("%TW_SPLIT_TEST%/prog \"%TW_SPLIT_TEST%\" %UNSET_TW_VARIABLE%", args, error));
    EXPECT_EQ(wxJoin(args, '|', '\0'), "x y/prog|x y|%UNSET_TW_VARIABLE%");
}

TEST(CommandLine, OnlyAddressLiteralsAreIpLiterals)
{
    for (const char* good : {"192.168.1.20", "10.0.0.1", "::1", "fe80::1"})
        EXPECT_TRUE(IsIpLiteral(good)) << good;
    // Rejected: empty text, a host name, an address followed by more text, an octet above 255 and
    // an address with three parts.
    for (const char* bad : {"", "host.example", "10.0.0.1 -x", "10.0.0.1;ls", "256.1.1.1", "1.2.3"})
        EXPECT_FALSE(IsIpLiteral(bad)) << bad;
}

TEST(ScriptExit, MapsExitCodesAndSignalsToTheControllersStatusesAndTexts)
{
    using platform::ExitStatus;
    // The cases expect exit code n as 3100 + n (1 gives 3101, 255 gives 3355) with no text,
    // SIGTERM, SIGKILL and SIGHUP as 0x40000000 plus the signal number, SIGSEGV and SIGABRT as the
    // negated signal number, and signal 0 as -1 with no text.
    const struct {
        ExitStatus end;
        int status;
        const char* text;  // of a script named "Encode"
    } cases[] = {
        {ExitStatus::Exited(0), 0, ""},
        {ExitStatus::Exited(1), 3101, ""},
        {ExitStatus::Exited(255), 3355, ""},
        {ExitStatus::Killed(SIGTERM), 0x40000000 + SIGTERM, "Script Encode was ended by signal 15 (Terminated)"},
        {ExitStatus::Killed(SIGKILL), 0x40000000 + SIGKILL, "Script Encode was ended by signal 9 (Killed)"},
        {ExitStatus::Killed(SIGHUP), 0x40000000 + SIGHUP, "Script Encode was ended by signal 1 (Hangup)"},
        {ExitStatus::Killed(SIGSEGV), -SIGSEGV, "Script Encode was ended by signal 11 (Segmentation fault)"},
        {ExitStatus::Killed(SIGABRT), -SIGABRT, "Script Encode was ended by signal 6 (Aborted)"},
        {ExitStatus::Killed(0), -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end.Describe().utf8_string());
        EXPECT_EQ(ScriptExitCode(c.end), c.status);
        EXPECT_EQ(ScriptSignalText("Encode", c.end), c.text);
    }
}

}  // namespace
