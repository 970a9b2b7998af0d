/*
 * Checks FileRegistry, which keeps registry-style values in an INI-like file grouped by key. Keys
 * and names match without regard to case, and a key may use backslashes or slashes. Writes go
 * through a lock file shared by every writer and leave no temporaries behind. A damaged line or a
 * folder at the store's path is reported once and skipped, and the original is moved aside under
 * an `.unreadable` suffix. Values under the Run key are mirrored as desktop entries into the
 * autostart folder. Each test builds its registry from the fixture's paths inside a fresh
 * TempFolder.
 */
#include "platform/FileRegistry.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using platform::AutostartFolder;
using platform::FileRegistry;

namespace {

// The Run key, whose values the registry mirrors into the autostart folder; the tests also write
// it under HKCU and in other case.
const char* const kRun = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// An ordinary key with no side effects, used wherever a plain stored value is wanted.
const char* const kBrowserKey = "HKLM\\Software\\Maker\\Results Browser";

// Members are initialised in declaration order, so folder comes first, then the two paths inside
// it, then registry built from both; a reordering would make registry read the paths before they
// are set.
class FileRegistryTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    wxString file = folder.File("state/registry.ini");
    wxString autostart = folder.File("autostart");
    FileRegistry registry{file, autostart};
};

}  // namespace

TEST_F(FileRegistryTest, ValuesSurviveInTheFileAndMatchWithoutCase)
{
    // The store does not exist yet, so HasValue must answer false rather than fail.
    EXPECT_FALSE(registry.HasValue(kBrowserKey, "LastOpened"));
    // The `%...%` text and the space are checked on reading to come back exactly as written, with
    // nothing expanded.
    ASSERT_TRUE(registry.WriteString(kBrowserKey, "LastOpened", "%BENCHMARK_DIR%/Results/a b.xml"));
    // Written with the long root spelling and read back on 48 with HKLM and slashes, so both
    // spellings and both separators name one key; the negative number checks the sign survives.
    ASSERT_TRUE(registry.WriteLong("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                   "CurrentMajorVersionNumber", -10));

    // A second instance on the same file sees the first one's values, so they live in the file and
    // not only in memory.
    FileRegistry reopened(file, autostart);
    wxString text;
    long number = 0;
    // Key and name in lower case still find the value written in mixed case.
    ASSERT_TRUE(reopened.ReadString("hklm\\software\\maker\\results browser", "lastopened", text));
    EXPECT_EQ("%BENCHMARK_DIR%/Results/a b.xml", text);  // never expanded
    ASSERT_TRUE(reopened.ReadLong("HKLM/Software/Microsoft/Windows NT/CurrentVersion", "CurrentMajorVersionNumber", number));
    EXPECT_EQ(-10, number);
    // A string value is not parsed as a number: ReadLong fails instead of returning a partial or
    // zero value.
    EXPECT_FALSE(reopened.ReadLong(kBrowserKey, "LastOpened", number));  // not a number
    // HKCU is a different root from HKLM, so the same path under it finds nothing.
    EXPECT_FALSE(reopened.ReadString("HKCU\\Software\\Maker\\Results Browser", "LastOpened", text));

    // A later write in other case replaces the value instead of adding one.
    ASSERT_TRUE(reopened.WriteString("HKLM\\SOFTWARE\\MAKER\\RESULTS BROWSER", "LASTOPENED", "x\ny \"z\""));
    // The first instance was opened before the rewrite and still sees the new value, so each read
    // goes back to the file.
    ASSERT_TRUE(registry.ReadString(kBrowserKey, "LastOpened", text));
    // A newline and double quotes round-trip unchanged.
    EXPECT_EQ("x\ny \"z\"", text);
    // Lower-casing first means a second entry written in any case would be counted; Replace
    // returns how many occurrences it removed, and that count must be exactly one.
    wxString stored = testsupport::TempFolder::Read(file).Lower();
    EXPECT_EQ(1u, stored.Replace("lastopened=", ""));
}

TEST_F(FileRegistryTest, DeleteRemovesOnlyThatValue)
{
    ASSERT_TRUE(registry.WriteString(kBrowserKey, "A", "1"));
    ASSERT_TRUE(registry.WriteString(kBrowserKey, "B", "2"));
    // The name is matched without case, so "a" removes "A".
    EXPECT_TRUE(registry.DeleteValue(kBrowserKey, "a"));
    // Deleting a value or a key that does not exist still counts as success.
    EXPECT_TRUE(registry.DeleteValue(kBrowserKey, "missing"));
    EXPECT_TRUE(registry.DeleteValue("HKLM\\No\\Such\\Key", "A"));
    EXPECT_FALSE(registry.HasValue(kBrowserKey, "A"));
    // The other value in the same group is untouched.
    EXPECT_TRUE(registry.HasValue(kBrowserKey, "B"));
}

TEST_F(FileRegistryTest, WritesAreAtomicAndLeaveNoTemporaryFiles)
{
    ASSERT_TRUE(registry.WriteString(kBrowserKey, "A", "1"));
    ASSERT_TRUE(registry.WriteString(kBrowserKey, "B", "2"));
    wxArrayString files;
    // wxDIR_HIDDEN makes hidden temporaries show up in the count as well.
    wxDir::GetAllFiles(wxFileName(file).GetPath(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // Sorting puts the store before its lock, since the store's name is a prefix of the lock's
    // name.
    files.Sort();
    // The store and the lock its writers share.
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(file, files[0]);
    EXPECT_EQ(file + ".lock", files[1]);
}

TEST_F(FileRegistryTest, RefusesKeysAndNamesThatCannotBeStored)
{
    // Captures the warnings the refused writes log.
    testsupport::LogCapture log;
    EXPECT_FALSE(registry.WriteString("", "A", "1"));
    // A ".." component in the key is refused.
    EXPECT_FALSE(registry.WriteString("HKLM\\..\\Escape", "A", "1"));
    // A slash in a name is refused: slashes separate the parts of a key, as the read on 48 shows.
    EXPECT_FALSE(registry.WriteString(kBrowserKey, "a/b", "1"));
    EXPECT_FALSE(registry.WriteString(kBrowserKey, "", "1"));
    // None of the refused writes created the store, so each one is rejected before anything is
    // written.
    EXPECT_FALSE(wxFileName::FileExists(file));
}

TEST_F(FileRegistryTest, UnwritableFileIsReportedAsFailure)
{
    testsupport::LogCapture log;
    // The store's parent is a plain file, so the store can never be created below it.
    FileRegistry blocked(folder.Write("plain", "x") + "/registry.ini", autostart);
    EXPECT_FALSE(blocked.WriteString(kBrowserKey, "A", "1"));
    // The failed write leaves no value behind in memory either.
    EXPECT_FALSE(blocked.HasValue(kBrowserKey, "A"));
}

TEST_F(FileRegistryTest, ADamagedLineCostsOnlyItselfAndTheFileIsKeptAside)
{
    // runHeader replaces the Run group's header line and browserLine becomes the browser group's
    // second line; runValueKept says whether the Run group's one value still reads.
    struct Case {
        const char* name;
        const char* runHeader;
        const char* browserLine;  // the second value of the browser's group
        bool runValueKept;
    };
    // The first two cases damage a line inside the browser group. The last two damage the Run
    // group's header, which loses that group's value but not the [HKLM/Other] group that follows
    // it.
    const Case cases[] = {
        {"a value that is not UTF-8", "[HKLM/Software/Microsoft/Windows/CurrentVersion/Run]", "Token=k\xff\xfe", true},
        {"a line that is no entry", "[HKLM/Software/Microsoft/Windows/CurrentVersion/Run]", "Token k", true},
        {"a broken group header", "[HKLM/Software/Microsoft/Windows/CurrentVersion/Run", "B=2", false},
        {"a group header that is not UTF-8", "[HKLM/Software/Microsoft/\xff/Run]", "B=2", false},
    };
    // The store's folder is made once here, because the bytes are written straight to the file and
    // not through the registry.
    wxFileName::Mkdir(wxFileName(file).GetPath(), 0755, wxPATH_MKDIR_FULL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy from the previous case is removed, so the comparison on 131 sees only what this
        // case moved aside.
        wxRemoveFile(file + ".unreadable");
        // Layout: the browser group with A and the case's line, then the Run group with one value,
        // then [HKLM/Other] with Port.
        const std::string stored = std::string("[HKLM/Software/Maker/Results Browser]\nA=1\n") + c.browserLine +
                                   "\n" + c.runHeader + "\nStartTidewell=x\n[HKLM/Other]\nPort=3001\n";
        ASSERT_TRUE(testsupport::TempFolder::WriteBytes(file, stored));
        testsupport::LogCapture log;
        wxString text;
        // Values before and after the damaged line still read.
        EXPECT_TRUE(registry.ReadString(kBrowserKey, "A", text));
        EXPECT_TRUE(registry.ReadString("HKLM\\Other", "Port", text));
        EXPECT_EQ(c.runValueKept, registry.HasValue(kRun, "StartTidewell"));
        EXPECT_FALSE(registry.HasValue(kBrowserKey, "StartTidewell")) << "a broken group's values stay out of others";
        // Nothing from the damaged line becomes a value.
        EXPECT_FALSE(registry.HasValue(kBrowserKey, "Token"));
        // The file set aside holds the store's original bytes exactly.
        EXPECT_EQ(stored, testsupport::TempFolder::ReadBytes(file + ".unreadable"));
        const wxArrayString texts = log.Texts();
        // Every read above rereads the file, yet the damage is logged only once.
        EXPECT_EQ(1, std::count_if(texts.begin(), texts.end(),
                                   [](const wxString& t) { return t.Contains("cannot be read and is skipped"); }))
            << "reported once, however often read";
        EXPECT_FALSE(log.Contains("Token")) << "the file's content stays out of the log";

        // This write saves the store without the damaged line. The copy set aside must still be
        // the first version and must not be replaced by the rewritten file.
        ASSERT_TRUE(registry.WriteString(kBrowserKey, "C", "3"));
        EXPECT_TRUE(registry.ReadString(kBrowserKey, "A", text));
        EXPECT_EQ(stored, testsupport::TempFolder::ReadBytes(file + ".unreadable"));
    }
}

TEST_F(FileRegistryTest, AFolderInPlaceOfTheFileIsReportedAndMovedAside)
{
    testsupport::LogCapture log;
    // A folder takes the store's place before the registry ever reads it.
    ASSERT_TRUE(wxFileName::Mkdir(file, 0755, wxPATH_MKDIR_FULL));
    // The folder is moved aside and the store is then treated as empty.
    EXPECT_FALSE(registry.HasValue("HKLM", "A"));
    EXPECT_TRUE(log.Contains("is a folder, not the store"));
    EXPECT_TRUE(wxFileName::DirExists(file + ".unreadable"));
    // With the folder gone, the store can be created at its path again.
    ASSERT_TRUE(registry.WriteString("HKLM", "A", "ok"));
    wxString text;
    EXPECT_TRUE(registry.ReadString("HKLM", "A", text));

    // With the place aside taken as well, the store is refused, not taken for empty.
    ASSERT_TRUE(wxRemoveFile(file));
    ASSERT_TRUE(wxFileName::Mkdir(file, 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(testsupport::TempFolder::WriteBytes(file + "/inside", "x"));
    // The place aside is now taken by a file, so the folder cannot be moved there.
    ASSERT_TRUE(wxFileName::Rmdir(file + ".unreadable"));
    ASSERT_TRUE(testsupport::TempFolder::WriteBytes(file + ".unreadable", "kept"));
    // The write fails instead of treating the store as empty and overwriting anything.
    EXPECT_FALSE(registry.WriteString("HKLM", "A", "again"));
    EXPECT_TRUE(log.Contains("cannot be moved aside"));
}

TEST_F(FileRegistryTest, RunValuesBecomeAutostartEntries)
{
    // A quoted program path with a space, a quoted argument and a literal percent sign; the entry
    // must give back exactly four arguments.
    const wxString command = "\"/opt/tidewell/bin/Tidewell 2014\" -p \"my project\" 100%";
    ASSERT_TRUE(registry.WriteString(kRun, "StartTidewell", command));
    // Reads the same folder the registry writes its entries to.
    const AutostartFolder entries(autostart);
    const wxString entry = testsupport::TempFolder::Read(entries.EntryPath("StartTidewell"));
    EXPECT_TRUE(entry.StartsWith("[Desktop Entry]\nType=Application\nName=StartTidewell\n")) << entry;
    wxArrayString argv;
    // The quoted parts come back as single arguments without their quotes, and "100%" stays
    // literal.
    ASSERT_TRUE(entries.ReadArguments("StartTidewell", argv));
    ASSERT_EQ(4u, argv.size());
    EXPECT_EQ("/opt/tidewell/bin/Tidewell 2014", argv[0]);
    EXPECT_EQ("-p", argv[1]);
    EXPECT_EQ("my project", argv[2]);
    EXPECT_EQ("100%", argv[3]);

    // The same key under HKCU, in other case, is a Run key too.
    ASSERT_TRUE(registry.WriteString("HKEY_CURRENT_USER\\software\\microsoft\\windows\\currentversion\\run",
                                     "StartResultsBrowser", "/opt/b"));
    EXPECT_TRUE(wxFileName::FileExists(entries.EntryPath("StartResultsBrowser")));

    // Deleting a Run value removes its autostart entry as well as the stored value.
    ASSERT_TRUE(registry.DeleteValue(kRun, "StartTidewell"));
    EXPECT_FALSE(wxFileName::FileExists(entries.EntryPath("StartTidewell")));
    EXPECT_FALSE(registry.HasValue(kRun, "StartTidewell"));

    // Values of other keys never reach the autostart folder.
    ASSERT_TRUE(registry.WriteString(kRun + wxString("Once"), "Other", "/opt/c"));
    EXPECT_FALSE(wxFileName::FileExists(entries.EntryPath("Other")));
}

TEST_F(FileRegistryTest, TwoProgramsWritingAtOnceLoseNoChange)
{
    // Each program (a child of this test) writes its own thousand values;
    // every write rereads the store, so each must wait for the other's save.
    constexpr int kWrites = 1000;
    // Each writer prefixes its names with its own letter, so the two sets of a thousand names
    // never overlap.
    const char* const writers[] = {"a", "b"};
    // In memory where there is such a folder: the saves' flushes to the disk
    // would only make the test slow.
    testsupport::TempFolder memory(wxDirExists("/dev/shm") ? "/dev/shm" : wxString());
    // This local store shadows the fixture's file; the autostart path is still the fixture's.
    const wxString file = memory.File("registry.ini");
    std::vector<pid_t> children;
    for (const char* writer : writers) {
        // Each child opens its own FileRegistry after the fork, so the two programs share nothing
        // but the file and its lock.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit skips the destructors and exit handlers the child inherited from the test process;
        // exit code 1 marks a failed write.
        if (child == 0) {
            FileRegistry own(file, autostart);
            for (int i = 0; i < kWrites; ++i) {
                if (!own.WriteLong(kBrowserKey, wxString::Format("%s%d", writer, i), i))
                    _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // Each child is reaped in turn, and each must have ended normally with code 0.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Read back after both children have ended: all 2000 values must be present.
    FileRegistry reopened(file, autostart);
    int missing = 0;
    for (const char* writer : writers) {
        for (int i = 0; i < kWrites; ++i) {
            long value = -1;
            // A value that is missing and a value with the wrong number both count as lost.
            if (!reopened.ReadLong(kBrowserKey, wxString::Format("%s%d", writer, i), value) || value != i)
                ++missing;
        }
    }
    EXPECT_EQ(0, missing);
}
