// The build lays out an installation folder that the programs can use as it
// stands: files copied with their modes, the aggregation and scenario files
// signed and the listed files encrypted with the installation's own keys.

#include "InstallationFiles.h"
#include "tests/support/TempFolder.h"

#include "core/Crypto.h"
#include "core/KeyFile.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <sys/stat.h>

using namespace installationtest;
using testsupport::TempFolder;

namespace {

const wxString kSourceDir = TW_SOURCE_DIR;

bool IsExecutable(const wxString& path)
{
    struct stat info {};
    return stat(path.fn_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

KeyFile ReadKeys(const wxString& path)
{
    KeyFile keys;
    EXPECT_TRUE(keys.Read(path)) << keys.GetError();
    return keys;
}

// A small installation with its own keys, laid out by the same build steps
// as the real one (tests/installation/mini-installation).
class TestInstallationLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test installation ships no schemas: they come from the sources.
        UseInstallation(kSourceDir + "/installation");
        keys_ = ReadKeys(Source("Config/keys"));
    }

    static wxString Source(const wxString& name) { return wxString(TW_TEST_INSTALLATION_SOURCE) + "/" + name; }
    static wxString Laid(const wxString& name) { return wxString(TW_TEST_INSTALLATION_DIR) + "/" + name; }

    KeyFile keys_;
};

TEST_F(TestInstallationLayout, SignsAggregationAndScenarioFilesWithItsOwnKey)
{
    const KeyFile installationKeys = ReadKeys(kSourceDir + "/installation/Config/keys");
    for (const wxString name : {"Config/Demo.agt", "Scenarios/Demo/Demo.xml"}) {
        SCOPED_TRACE(name.ToStdString());
        EXPECT_TRUE(VerifiesWith(Laid(name), keys_.GetKey(4)));
        EXPECT_FALSE(VerifiesWith(Laid(name), installationKeys.GetKey(4)));
    }
}

TEST_F(TestInstallationLayout, CopiesOtherFilesWithTheirModes)
{
    for (const wxString name : {"Config/keys", "Help/en.html", "Scenarios/Demo/work"}) {
        SCOPED_TRACE(name.ToStdString());
        EXPECT_EQ(TempFolder::ReadBytes(Source(name)), TempFolder::ReadBytes(Laid(name)));
    }
    EXPECT_TRUE(IsExecutable(Laid("Scenarios/Demo/work")));
    EXPECT_FALSE(IsExecutable(Laid("Help/en.html")));
}

TEST_F(TestInstallationLayout, ShipsListedFilesEncryptedOnly)
{
    const std::string plain = TempFolder::ReadBytes(Source("Scenarios/Demo/document.txt"));
    const std::string shipped = TempFolder::ReadBytes(Laid("Scenarios/Demo/document.txt"));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.size(), shipped.size());
    EXPECT_NE(plain, shipped);

    // What the harness does before a run: decrypt the file in place.
    const TempFolder scratch;
    const wxString copy = scratch.File("document.txt");
    ASSERT_TRUE(DecryptFile(Laid("Scenarios/Demo/document.txt"), copy, keys_.GetKey(2), keys_.GetKey(3)));
    EXPECT_EQ(plain, TempFolder::ReadBytes(copy));
}

TEST_F(TestInstallationLayout, MakesProgramAndResultsFolders)
{
    EXPECT_TRUE(wxDirExists(Laid("bin")));
    EXPECT_TRUE(wxDirExists(Laid("Results")));
}

// The build's own installation folder, BENCHMARK_DIR of the demo and of the
// end-to-end tests.
class BenchmarkDirLayout : public ::testing::Test {
protected:
    void SetUp() override { UseInstallation(TW_BENCHMARK_DIR); }

    static wxString Laid(const wxString& name) { return wxString(TW_BENCHMARK_DIR) + "/" + name; }
};

TEST_F(BenchmarkDirLayout, HoldsTheSchemasKeysAndFolders)
{
    wxArrayString schemas;
    wxDir::GetAllFiles(kSourceDir + "/installation/Config/Schema", &schemas, "*.xsd");
    ASSERT_FALSE(schemas.empty());
    for (const wxString& schema : schemas) {
        const wxString name = wxFileName(schema).GetFullName();
        SCOPED_TRACE(name.ToStdString());
        EXPECT_EQ(TempFolder::ReadBytes(schema), TempFolder::ReadBytes(Laid("Config/Schema/" + name)));
    }
    KeyFile keys;
    EXPECT_TRUE(keys.Read(KeyFile::DefaultPath())) << keys.GetError();
    EXPECT_TRUE(wxDirExists(Laid("Results")));
    EXPECT_TRUE(IsExecutable(Laid("bin/tw-install-tool")));
}

TEST_F(BenchmarkDirLayout, EverySignedFileVerifies)
{
    KeyFile keys;
    ASSERT_TRUE(keys.Read(KeyFile::DefaultPath())) << keys.GetError();
    wxArrayString signedFiles;
    wxDir::GetAllFiles(Laid("Config"), &signedFiles, "*.agt", wxDIR_FILES);
    if (wxDirExists(Laid("Scenarios")))
        wxDir::GetAllFiles(Laid("Scenarios"), &signedFiles, "*.xml");
    for (const wxString& file : signedFiles) {
        SCOPED_TRACE(file.ToStdString());
        EXPECT_TRUE(VerifiesWith(file, keys.GetKey(4)));
    }
}

}  // namespace
