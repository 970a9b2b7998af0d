/*
 * Checks GetKey, which reads the key file Config/keys below the folder that BENCHMARK_DIR names.
 * Each test builds an installation in a temporary folder, points the variable at it and captures
 * the log. The file must hold exactly three well-formed key lines. Any fault makes GetKey return
 * an empty key and log both the reason and the file's path. The ScopedEnv is declared after the
 * TempFolder, so the variable is restored before the folder is removed.
 */
#include "core/KeyFile.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using testsupport::LogCapture;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

const char* const kKey2 = "abcdefghijklmnopqrstuvwxyzabcdef";
const char* const kKey3 = "zyxwvutsrqponmlkjihgfedcbazyxwvu";
const char* const kKey4 = "qwertyuiopasdfghjklzxcvbnmqwerty";

TEST(KeyFileTest, GetKeyReadsTheInstallationsKeyFile)
{
    TempFolder install;
    install.Write("Config/keys", wxString::Format("%s\n%s\n%s\n", kKey2, kKey3, kKey4));
    ScopedEnv dir("BENCHMARK_DIR", install.Path());
    EXPECT_EQ(GetKey(2), kKey2);
    EXPECT_EQ(GetKey(3), kKey3);
    EXPECT_EQ(GetKey(4), kKey4);

    // Numbers outside 2 to 4 give an empty key, and the capture keeps their log records out of the
    // test output.
    LogCapture log;
    EXPECT_EQ(GetKey(1), "");
    EXPECT_EQ(GetKey(5), "");
}

TEST(KeyFileTest, MalformedKeyFilesAreClearErrorsThatNeverShowAKey)
{
    const struct {
        const char* name;
        wxString content;
        const char* reason;
    } cases[] = {
        {"two keys", wxString::Format("%s\n%s\n", kKey2, kKey3), "holds 2 lines instead of 3"},
        {"four keys", wxString::Format("%s\n%s\n%s\n%s\n", kKey2, kKey3, kKey4, kKey4), "holds 4 lines"},
        {"blank line", wxString::Format("%s\n\n%s\n%s\n", kKey2, kKey3, kKey4), "holds 4 lines"},
        {"upper case", wxString::Format("%s\n%s\n%s\n", kKey2, wxString(kKey3).Upper(), kKey4), "line 2 is not a key"},
        {"too short", wxString::Format("%s\n%s\n%s\n", kKey2, kKey3, wxString(kKey4).Left(31)), "line 3 is not a key"},
        {"carriage return", wxString::Format("%s\r\n%s\r\n%s\r\n", kKey2, kKey3, kKey4), "line 1 is not a key"},
        {"empty", "", "holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder install;
        install.Write("Config/keys", c.content);
        ScopedEnv dir("BENCHMARK_DIR", install.Path());
        LogCapture log;
        EXPECT_EQ(GetKey(4), "");
        EXPECT_TRUE(log.Contains(c.reason)) << log.All();
        EXPECT_TRUE(log.Contains(install.Path() + "/Config/keys")) << log.All();
        // The log is lower-cased and searched for the first 20 letters of each key, so even an
        // upper-cased copy of a key in the log would be caught.
        for (const char* key : {kKey2, kKey3, kKey4})
            EXPECT_FALSE(log.All().Lower().Contains(wxString(key).Left(20))) << log.All();
    }
}

TEST(KeyFileTest, MissingKeyFileIsAnError)
{
    TempFolder install;
    ScopedEnv dir("BENCHMARK_DIR", install.Path());
    LogCapture log;
    EXPECT_EQ(GetKey(4), "");
    EXPECT_TRUE(log.Contains("cannot be read")) << log.All();
}

}  // namespace
