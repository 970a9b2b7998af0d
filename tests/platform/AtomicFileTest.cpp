#include "platform/AtomicFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <sys/stat.h>

using platform::AtomicFile;
using platform::WriteFileAtomically;

namespace {

// The files below `folder`, hidden ones (a temporary left behind) included.
size_t FilesBelow(const wxString& folder)
{
    wxArrayString files;
    return wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}

}  // namespace

TEST(AtomicFileTest, ReplacesTheFileWithTheGivenPermissions)
{
    testsupport::TempFolder folder;
    const wxString path = folder.Write("state.xml", "old");
    ASSERT_TRUE(WriteFileAtomically(path, "new content", 0640));
    EXPECT_EQ("new content", testsupport::TempFolder::Read(path));
    struct stat info;
    ASSERT_EQ(0, stat(path.fn_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
    EXPECT_EQ(1u, FilesBelow(folder.Path()));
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
    EXPECT_EQ(1u, FilesBelow(folder.Path()));
}

TEST(AtomicFileTest, StreamedPiecesReplaceTheFileOnlyOnCommit)
{
    testsupport::TempFolder folder;
    const wxString path = folder.Write("cipher.bin", "old");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        ASSERT_TRUE(file.Write("first ", 6));
        ASSERT_TRUE(file.Write("second", 6));
        EXPECT_EQ("old", testsupport::TempFolder::Read(path));
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    EXPECT_EQ("first second", testsupport::TempFolder::Read(path));
    EXPECT_EQ(1u, FilesBelow(folder.Path()));

    // Abandoned without a commit: the file stays, the temporary goes.
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.Write("torn", 4));
    }
    EXPECT_EQ("first second", testsupport::TempFolder::Read(path));
    EXPECT_EQ(1u, FilesBelow(folder.Path()));
}

TEST(AtomicFileTest, AFailureBetweenWritingAndRenamingKeepsThePreviousFile)
{
    testsupport::TempFolder folder;
    const wxString path = folder.Write("state.xml", "previous");
    wxString seen;
    AtomicFile::SetBeforeRenameHookForTesting([&seen](const wxString& target) {
        seen = target;
        return false;
    });
    wxString error;
    const bool written = WriteFileAtomically(path, "next", 0644, &error);
    AtomicFile file(path);
    const bool committed = file.Write("next", 4) && file.Commit();
    AtomicFile::SetBeforeRenameHookForTesting(nullptr);

    EXPECT_FALSE(written);
    EXPECT_FALSE(committed);
    EXPECT_EQ(path, seen);
    EXPECT_TRUE(error.Contains("rename") && error.Contains(path)) << error;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ("previous", testsupport::TempFolder::Read(path));
    EXPECT_EQ(1u, FilesBelow(folder.Path()));

    EXPECT_TRUE(WriteFileAtomically(path, "next"));
    EXPECT_EQ("next", testsupport::TempFolder::Read(path));
}
