/*
 * Builds a private installation under the fixture's temporary folder for each test. SetUp creates
 * Config/Schema and bin, copies every .xsd schema from the source tree into Config/Schema, and
 * writes the test key file to Config/keys. It then drops Xml2Schema's cached search path and
 * clears the captured log. TearDown drops the cached path again, so later tests do not search this
 * folder. WriteFile and ReadFile move UTF-8 text in and out of the folder and report failures as
 * non-fatal expectations.
 */
#include "tests/controller/ControllerTestSupport.h"

#include "core/Xml2Schema.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace controllertest {

namespace {

// Keys of the tests' own installation (not those the installation ships).
constexpr const char* kTestKeys =
    "abcdefghijklmnopqrstuvwxyzabcdef\n"
    "qwertyuiopasdfghjklzxcvbnmqwerty\n"
    "zyxwvutsrqponmlkjihgfedcbazyxwvu\n";

}  // namespace

void InstallationTest::SetUp()
{
    ASSERT_FALSE(m_folder.Path().empty());
    ASSERT_TRUE(wxFileName::Mkdir(Path("Config/Schema"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(Path("bin"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString schemas = wxString(TW_SOURCE_DIR) + "/installation/Config/Schema";
    wxArrayString files;
    wxDir::GetAllFiles(schemas, &files, "*.xsd", wxDIR_FILES);
    // An empty list means TW_SOURCE_DIR found no schemas, and the installation would be unusable.
    ASSERT_FALSE(files.empty());
    for (const wxString& file : files)
        ASSERT_TRUE(wxCopyFile(file, Path("Config/Schema/" + wxFileName(file).GetFullName())));
    WriteFile("Config/keys", kTestKeys);
    // The schema folders are looked up once per process; this test's
    // installation must be the one searched.
    Xml2Schema::FreeSearchPath();
    // Records logged while preparing the folder would otherwise show up in the test's captured
    // log.
    m_log.Clear();
}

void InstallationTest::TearDown()
{
    Xml2Schema::FreeSearchPath();
}

wxString InstallationTest::WriteFile(const wxString& relative, const wxString& content) const
{
    const wxString path = Path(relative);
    // The result is ignored because the folder may already exist; a real failure surfaces in the
    // WriteBytes expectation below.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
    // returning void.
    EXPECT_TRUE(testsupport::TempFolder::WriteBytes(path, content.utf8_string())) << path;
    return path;
}

wxString InstallationTest::ReadFile(const wxString& path) const
{
    EXPECT_TRUE(wxFileName::IsFileReadable(path)) << path;
    return testsupport::TempFolder::Read(path);
}

}  // namespace controllertest
