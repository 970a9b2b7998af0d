/*
 * Checks HarnessState's state file from saving through the cleanup done at start. Each test points
 * BENCHMARK_DIR at a temporary installation with a key file and a bin folder. It writes a state
 * through HarnessState::Save, then runs CleanUpAtStart with a restore callback that records every
 * list it is handed. The fixture puts the earlier BENCHMARK_DIR back afterwards. The cases cover
 * restoring in order, an empty file, a missing file, a damaged file being moved aside, and a
 * failed restore.
 */
#include "harness/HarnessState.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// An installation of its own (BENCHMARK_DIR with a key file) and a restore
// that records what it was asked to restore.
class HarnessStateTest : public ::testing::Test {
protected:
    HarnessStateTest()
    {
        // wxGetEnv's result is kept apart from the value, so the destructor can tell an unset
        // variable from an empty one and unset it instead of leaving it empty.
        hadBenchmarkDir_ = wxGetEnv("BENCHMARK_DIR", &previousBenchmarkDir_);
        wxSetEnv("BENCHMARK_DIR", installation.Path());
        installation.Write("Config/keys", wxString('b', 32) + "\n" + wxString('c', 32) + "\n" + wxString('d', 32) + "\n");
        // StateFile shows that the state lives at bin/harstate.xml, so the bin folder must exist
        // before any Save.
        wxFileName::Mkdir(installation.File("bin"));
    }
    ~HarnessStateTest() override
    {
        if (hadBenchmarkDir_)
            wxSetEnv("BENCHMARK_DIR", previousBenchmarkDir_);
        else
            wxUnsetEnv("BENCHMARK_DIR");
    }

    void SaveState(const wxArrayString& paths)
    {
        HarnessState state;
        state.AddEncrypted(paths);
        ASSERT_TRUE(state.Save(HarnessState::kFileName));
    }
    // CleanUp's result is what the tests check: true for a restored, empty or missing state; false
    // for a damaged file or a failed restore.
    bool CleanUp() { return HarnessState::CleanUpAtStart(HarnessState::kFileName, restore); }
    wxString StateFile() const { return installation.File("bin/harstate.xml"); }

    testsupport::TempFolder installation;
    std::vector<wxArrayString> restored;
    bool restoreSucceeds = true;
    // Each call appends its list, so the number of entries counts the restores and a test can tell
    // "not called" from "called with an empty list"; restoreSucceeds lets a test make the restore
    // fail.
    HarnessState::Restore restore = [this](const wxArrayString& paths) {
        restored.push_back(paths);
        return restoreSucceeds;
    };

private:
    bool hadBenchmarkDir_ = false;
    wxString previousBenchmarkDir_;
};

wxArrayString Paths(std::initializer_list<const char*> items)
{
    wxArrayString paths;
    for (const char* item : items)
        paths.push_back(item);
    return paths;
}

}  // namespace

TEST_F(HarnessStateTest, TheListedFilesAreRestoredInOrderAndTheStateFileIsDeleted)
{
    SaveState(Paths({"%BENCHMARK_DIR%/Scenarios/Office/a.doc", "%BENCHMARK_DIR%/Scenarios/Office/b.xls"}));
    const wxString text = testsupport::TempFolder::Read(StateFile());
    EXPECT_TRUE(text.Contains("<state>\n  <encrypt>%BENCHMARK_DIR%/Scenarios/Office/a.doc</encrypt>")) << text;
    EXPECT_TRUE(text.Contains("</encrypt>\n  <signature>")) << text;

    EXPECT_TRUE(CleanUp());
    ASSERT_EQ(1u, restored.size());
    EXPECT_EQ(Paths({"%BENCHMARK_DIR%/Scenarios/Office/a.doc", "%BENCHMARK_DIR%/Scenarios/Office/b.xls"}),
              restored[0]);
    EXPECT_FALSE(wxFileName::FileExists(StateFile()));
}

TEST_F(HarnessStateTest, AStateFileWithoutEntriesIsSimplyDeletedAndAMissingOneMeansNothingToDo)
{
    SaveState(wxArrayString());
    EXPECT_TRUE(CleanUp());
    ASSERT_EQ(1u, restored.size());
    EXPECT_TRUE(restored[0].empty());
    EXPECT_FALSE(wxFileName::FileExists(StateFile()));

    // The file is gone by now, so this second cleanup has nothing to do: it still returns true,
    // and restored keeps its single entry because restore is not called.
    EXPECT_TRUE(CleanUp());
    EXPECT_EQ(1u, restored.size());
}

TEST_F(HarnessStateTest, AStateFileThatCannotBeVerifiedIsMovedAsideUnapplied)
{
    // Both passes move a file aside. The first leaves harstate.xml.bad behind, so the second must
    // choose another name, harstate.xml.bad2, which the check after the loop expects; the log
    // check matches both, since it looks only for the ".bad" prefix.
    for (const char* damage : {"tampered", "torn"}) {
        SCOPED_TRACE(damage);
        SaveState(Paths({"one.txt"}));
        wxString text = testsupport::TempFolder::Read(StateFile());
        if (wxString(damage) == "tampered")
            text.Replace("one.txt", "two.txt");
        else
            text.Truncate(text.length() / 2);
        installation.Write("bin/harstate.xml", text);

        testsupport::LogCapture log;
        EXPECT_FALSE(CleanUp());
        EXPECT_TRUE(restored.empty());
        EXPECT_FALSE(wxFileName::FileExists(StateFile()));
        EXPECT_TRUE(log.Contains("it was moved to " + StateFile() + ".bad"));
    }
    EXPECT_TRUE(wxFileName::FileExists(StateFile() + ".bad2"));
}

TEST_F(HarnessStateTest, AFailedRestoreKeepsTheStateFile)
{
    SaveState(Paths({"one.txt"}));
    // With the restore failing, CleanUp reports false and the state file stays in place for a
    // later cleanup.
    restoreSucceeds = false;
    EXPECT_FALSE(CleanUp());
    EXPECT_TRUE(wxFileName::FileExists(StateFile()));
}
