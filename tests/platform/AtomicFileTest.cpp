#include "platform/AtomicFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <sys/stat.h>

using platform::WriteFileAtomically;

TEST(AtomicFileTest, ReplacesTheFileWithTheGivenPermissions)
{
    testsupport::TempFolder folder;
    const wxString path = folder.Write("state.xml", "old");
    ASSERT_TRUE(WriteFileAtomically(path, "new content", 0640));
    EXPECT_EQ("new content", testsupport::TempFolder::Read(path));
    struct stat info;
    ASSERT_EQ(0, stat(path.fn_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
    wxArrayString files;
    EXPECT_EQ(1u, wxDir::GetAllFiles(folder.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN));
}

TEST(AtomicFileTest, FailureKeepsTheOldFileAndSaysWhy)
{
    testsupport::TempFolder folder;
    wxString error;
    EXPECT_FALSE(WriteFileAtomically(folder.File("missing/state.xml"), "x", 0644, &error));
    EXPECT_TRUE(error.Contains("missing/state.xml")) << error;

    // A folder in the way of the rename: the write fails, nothing is left over.
    folder.Write("taken/inner", "keep");
    EXPECT_FALSE(WriteFileAtomically(folder.File("taken"), "x", 0644, &error));
    EXPECT_EQ("keep", testsupport::TempFolder::Read(folder.File("taken/inner")));
    wxArrayString files;
    EXPECT_EQ(1u, wxDir::GetAllFiles(folder.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN));
}
