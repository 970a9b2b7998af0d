// Scenario files: parsing, signatures, the security list, and decrypting the
// listed files in place and restoring them.
#include "harness/Scenario.h"

#include "core/Crypto.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using scenariotest::TestInstallation;

namespace {

// The two files that the sample scenario lists for encryption, in the order GetEncryptList returns
// them.
const wxString kDocument = "%BENCHMARK_DIR%/Scenarios/Productivity/document.txt";
const wxString kTable = "%BENCHMARK_DIR%/Scenarios/Productivity/table64.csv";

// Wraps child elements in the scenario root with its namespace and schema attributes; the result
// is unsigned, so it is loaded with signature checking off.
wxString Document(const wxString& children)
{
    return "<?xml version=\"1.0\"?><scenario xmlns=\"http://www.tidewell.example/2014\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"http://www.tidewell.example/2014 Scenario.xsd\">" +
           children + "</scenario>";
}

// The plaintext from the source tree that decrypted files are compared against.
wxString SourceText(const wxString& relative)
{
    return testsupport::TempFolder::Read(wxString(TW_SOURCE_DIR) + "/installation/" + relative);
}

struct ParseCase {
    const char* what;
    const char* children;
    std::function<void(Scenario&)> check;
};

class ScenarioTest : public ::testing::Test {
protected:
    TestInstallation installation;
};

TEST_F(ScenarioTest, ParsesTheDocumentAsWritten)
{
    const ParseCase cases[] = {
        {"numbers, missing miniters reads 0", "<name>N</name><version>V</version><timeout>30</timeout>"
                                              "<opcount>4</opcount><calibration>900</calibration>",
         [](Scenario& s) {
             EXPECT_EQ(s.GetName(), "N");
             EXPECT_EQ(s.GetVersion(), "V");
             EXPECT_EQ(s.GetTimeout(), 30);
             // A document without miniters reads 0, while a Scenario that was never loaded reports
             // 1.
             EXPECT_EQ(s.GetMinIters(), 0);
             EXPECT_EQ(s.GetOpCount(), 4);
             EXPECT_EQ(s.GetCalibration(), 900);
         }},
        {"only exactly true sets the flags",
         "<scripts><script concurrent=\"True\" background=\"true\">a</script><script concurrent=\"true\">b</script>"
         "<script background=\"yes\">c</script></scripts>",
         [](Scenario& s) {
             // Passing true restarts at the section's first script and false moves to the next
             // one; "True" with a capital letter does not set concurrent.
             const Script* a = s.GetNextScript("scripts", true);
             EXPECT_FALSE(a->IsConcurrent());
             EXPECT_TRUE(a->IsBackground());
             const Script* b = s.GetNextScript("scripts", false);
             EXPECT_TRUE(b->IsConcurrent());
             EXPECT_FALSE(s.GetNextScript("scripts", false)->IsBackground());
         }},
        {"idle before the first script is ignored, a second idle replaces the first",
         "<initialize><idle time=\"5\"/><script>a</script><idle time=\"100\"/><idle time=\"200\"/>"
         "<script>b</script></initialize>",
         [](Scenario& s) {
             // The idle of 5 before any script is dropped; 100 and then 200 attach to script a,
             // and the later one wins; b, with no idle after it, reads -1.
             EXPECT_EQ(s.GetNextScript("initialize", true)->GetIdleUntil(), 200);
             EXPECT_EQ(s.GetNextScript("initialize", false)->GetIdleUntil(), -1);
         }},
        {"section names are exact; the cursor stays at the end",
         "<verify><script>a</script></verify>",
         [](Scenario& s) {
             // An unknown section name gives -1, while a known section missing from the document
             // gives 0; names match case-sensitively.
             EXPECT_EQ(s.GetScriptCount("Scripts"), -1);
             EXPECT_EQ(s.GetScriptCount("verify"), 1);
             EXPECT_EQ(s.GetScriptCount("scripts"), 0);
             EXPECT_EQ(s.GetNextScript("Verify", true), nullptr);
             EXPECT_NE(s.GetNextScript("verify", true), nullptr);
             // Past the end the cursor keeps returning null until a call with true rewinds it.
             EXPECT_EQ(s.GetNextScript("verify", false), nullptr);
             EXPECT_EQ(s.GetNextScript("verify", false), nullptr);
             EXPECT_NE(s.GetNextScript("verify", true), nullptr);
         }},
        {"the name is the program's, without folder and extension",
         "<scripts><script>\"%BENCHMARK_DIR%/Scripts/My Tools/run.sh\" -x</script>"
         "<script>C:\\Tools\\Edit.exe /q</script></scripts>",
         [](Scenario& s) {
             // A quoted path with a space is taken whole, and backslash folders are stripped like
             // slash ones.
             EXPECT_EQ(s.GetNextScript("scripts", true)->GetName(), "run");
             EXPECT_EQ(s.GetNextScript("scripts", false)->GetName(), "Edit");
         }},
        {"bitness: none and 64 apply here, 32 and other texts do not",
         "<security><encrypt>a</encrypt><encrypt bitness=\"64\">b</encrypt><encrypt bitness=\"32\">c</encrypt>"
         "<encrypt bitness=\"x64\">d</encrypt><encrypt bitness=\"\">e</encrypt>"
         "<hash sha=\"1111111111111111111111111111111111111111\" bitness=\"32\">h32</hash>"
         "<hash sha=\"2222222222222222222222222222222222222222\">h</hash>"
         "<hash sha=\"3333333333333333333333333333333333333333\">h</hash></security>",
         [](Scenario& s) {
             // Of the five encrypt entries only a (no bitness) and b (64) are kept; 32, x64 and an
             // empty bitness all drop out.
             EXPECT_EQ(s.GetEncryptList(), wxArrayString(wxSplit("a,b", ',')));
             ASSERT_EQ(s.GetHashes().size(), 1u);
             // h32 is dropped for bitness 32, and of the two entries named h the later digest
             // replaces the earlier one.
             EXPECT_EQ(s.GetHashes().at("h"), "3333333333333333333333333333333333333333");
         }},
        {"a hash without digest is never compared", "<security><hash>%BENCHMARK_DIR%/missing</hash></security>",
         [](Scenario& s) { EXPECT_TRUE(s.CheckIntegrity()); }},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario scenario;
        // False skips the signature check, which these unsigned documents would fail.
        ASSERT_TRUE(scenario.Load(Document(c.children).utf8_string(), false));
        c.check(scenario);
    }
}

TEST_F(ScenarioTest, AFreshScenarioHasTheDefaults)
{
    Scenario scenario;
    EXPECT_EQ(scenario.GetMinIters(), 1);
    EXPECT_EQ(scenario.GetTimeout(), -1);
    EXPECT_EQ(scenario.GetOpCount(), -1);
    EXPECT_EQ(scenario.GetCalibration(), -1);
}

TEST_F(ScenarioTest, ATamperedScenarioIsRefusedUnlessInDebugMode)
{
    const wxString signedText = installation.Read("Scenarios/Productivity/Productivity.xml");
    wxString tampered = signedText;
    // Asserting the replacement keeps the test from passing without tampering if the sample's
    // calibration text changes.
    ASSERT_TRUE(tampered.Replace("<calibration>4000</calibration>", "<calibration>9000</calibration>"));

    Scenario genuine;
    EXPECT_TRUE(genuine.Load(signedText.utf8_string(), true));
    EXPECT_EQ(genuine.GetCalibration(), 4000);
    testsupport::LogCapture log;
    Scenario refused;
    EXPECT_FALSE(refused.Load(tampered.utf8_string(), true));
    EXPECT_TRUE(log.Contains("failed to validate scenario signature"));
    // A refused load leaves the scenario without scripts.
    EXPECT_EQ(refused.GetScriptCount("scripts"), 0);
    Scenario debug;
    EXPECT_TRUE(debug.Load(tampered.utf8_string(), false));
    EXPECT_EQ(debug.GetCalibration(), 9000);
}

TEST_F(ScenarioTest, SavesWhatItReadAndReadsItBackSigned)
{
    Scenario original;
    ASSERT_TRUE(original.Read("%BENCHMARK_DIR%/Scenarios/Productivity/Productivity.xml", true));
    // The saved copy must pass the signed Read below, so Save writes a signature the check
    // accepts.
    ASSERT_TRUE(original.Save(installation.Path("copy.xml")));
    Scenario copy;
    ASSERT_TRUE(copy.Read(installation.Path("copy.xml"), true));
    EXPECT_EQ(copy.GetName(), "Office Productivity");
    EXPECT_EQ(copy.GetCalibration(), 4000);
    EXPECT_EQ(copy.GetEncryptList(), original.GetEncryptList());
    EXPECT_EQ(copy.GetHashes(), original.GetHashes());
    for (const char* section : {"initialize", "scripts", "verify"}) {
        ASSERT_EQ(copy.GetScriptCount(section), original.GetScriptCount(section));
        // Both cursors advance in lockstep; the equal counts asserted above keep b non-null
        // whenever a is.
        for (const Script *a = original.GetNextScript(section, true), *b = copy.GetNextScript(section, true); a;
             a = original.GetNextScript(section, false), b = copy.GetNextScript(section, false)) {
            EXPECT_EQ(a->GetCommand(), b->GetCommand());
            EXPECT_EQ(a->GetIdleUntil(), b->GetIdleUntil());
            EXPECT_EQ(a->IsBackground(), b->IsBackground());
            EXPECT_EQ(a->IsConcurrent(), b->IsConcurrent());
        }
    }
    Scenario missing;
    EXPECT_FALSE(missing.Read(installation.Path("none.xml"), true));
}

TEST_F(ScenarioTest, TheSampleListsItsFilesAndPassesItsIntegrityCheck)
{
    Scenario scenario;
    ASSERT_TRUE(scenario.Read("%BENCHMARK_DIR%/Scenarios/Productivity/Productivity.xml", true));
    EXPECT_EQ(scenario.GetEncryptList(), wxArrayString(wxSplit(kDocument + "," + kTable, ',')));
    EXPECT_EQ(scenario.GetHashes().size(), 2u);
    EXPECT_TRUE(scenario.CheckIntegrity());

    // Appending to one of the hashed scripts changes its SHA-1, so the same Scenario now fails its
    // check.
    std::ofstream(installation.Path("Scripts/Productivity/Edit").utf8_string(), std::ios::app) << "# changed\n";
    EXPECT_FALSE(scenario.CheckIntegrity());
}

TEST_F(ScenarioTest, DecryptingAndRestoringLeavesTheTreeAsItWas)
{
    // Digests of the whole tree, compared after restoring to prove nothing was left changed.
    const auto before = installation.Digests();
    Scenario scenario;
    ASSERT_TRUE(scenario.Read("%BENCHMARK_DIR%/Scenarios/Productivity/Productivity.xml", true));

    ASSERT_TRUE(Scenario::DecryptFiles(scenario.GetEncryptList()));
    EXPECT_EQ(installation.Read("Scenarios/Productivity/document.txt"), SourceText("Scenarios/Productivity/document.txt"));
    EXPECT_EQ(installation.Read("Scenarios/Productivity/table64.csv"), SourceText("Scenarios/Productivity/table64.csv"));
    // The encrypted original is kept beside the decrypted file with a .enc suffix.
    EXPECT_TRUE(fs::exists(installation.Path("Scenarios/Productivity/document.txt.enc").utf8_string()));
    // A second decryption (a run resumed after a reboot) reads the kept copy.
    ASSERT_TRUE(Scenario::DecryptFiles(scenario.GetEncryptList()));
    EXPECT_EQ(installation.Read("Scenarios/Productivity/document.txt"), SourceText("Scenarios/Productivity/document.txt"));

    // Restoring puts the kept .enc copies back, so every digest matches the starting tree.
    EXPECT_TRUE(Scenario::RestoreFiles(scenario.GetEncryptList()));
    EXPECT_EQ(installation.Digests(), before);
}

TEST_F(ScenarioTest, AFailurePartWayRestoresWhatWasDecrypted)
{
    const auto before = installation.Digests();
    // One path escapes the installation and one does not exist; each sits between two good paths,
    // so the first file is already decrypted when the bad one fails and has to be restored.
    const wxString outside = "%BENCHMARK_DIR%/../elsewhere.txt";
    const wxString missing = "%BENCHMARK_DIR%/Scenarios/Productivity/missing.txt";
    for (const wxString& bad : {outside, missing}) {
        SCOPED_TRACE(bad.utf8_string());
        testsupport::LogCapture log;
        wxArrayString paths;
        paths.push_back(kDocument);
        paths.push_back(bad);
        paths.push_back(kTable);
        EXPECT_FALSE(Scenario::DecryptFiles(paths));
        EXPECT_EQ(installation.Digests(), before);
    }
}

TEST_F(ScenarioTest, AFailedDecryptionRestoresTheFilesMovedAsideForIt)
{
    // Without the keys each file is moved aside and then fails to decrypt.
    ASSERT_TRUE(wxRemoveFile(installation.Path("Config/keys")));
    const auto before = installation.Digests();
    testsupport::LogCapture log;
    wxArrayString paths;
    paths.push_back(kDocument);
    paths.push_back(kTable);
    EXPECT_FALSE(Scenario::DecryptFiles(paths));
    // Streaming the captured log shows what was logged when the expectation fails.
    EXPECT_TRUE(log.Contains("could not decrypt")) << log.All();
    EXPECT_EQ(installation.Digests(), before);
}

TEST_F(ScenarioTest, OnlyPathsBelowTheInstallationAreUsed)
{
    const fs::path root = installation.Root().utf8_string();
    // A link inside the tree that points outside it, so a path through it must be rejected even
    // though it reads as lying below the installation.
    fs::create_directory_symlink("/etc", root / "Scenarios" / "link");
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"%BENCHMARK_DIR%/Scenarios/Productivity/document.txt", true},
        {"%BENCHMARK_DIR%\\Scenarios\\Productivity\\new.txt", true},
        {"%BENCHMARK_DIR%/Scenarios/../Scripts/x", true},
        {"%BENCHMARK_DIR%/../outside", false},
        {"%BENCHMARK_DIR%/Scenarios/../../outside", false},
        {"%BENCHMARK_DIR%/Scenarios/link/passwd", false},
        {"%BENCHMARK_DIR%", false},
        {"/etc/passwd", false},
        {"%NOT_SET_ANYWHERE%/x", false},
        {"relative/file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testsupport::LogCapture log;
        wxString resolved;
        EXPECT_EQ(Scenario::ResolveListedPath(c.path, resolved), c.accepted);
        // Only a rejection logs the message; an accepted path logs nothing of it.
        EXPECT_EQ(log.Contains("does not lie below the installation folder"), !c.accepted);
    }

    // A restore never touches a file outside.
    const fs::path outside = root.parent_path() / (root.filename().string() + "-outside.txt");
    std::ofstream(outside) << "keep";
    std::ofstream(outside.string() + ".enc") << "would replace";
    // Restoring an outside path still returns true but leaves its .enc in place, as the check
    // below shows.
    EXPECT_TRUE(Scenario::RestoreFiles(wxArrayString(1, wxString::FromUTF8(outside.string()))));
    EXPECT_TRUE(fs::exists(outside.string() + ".enc"));
    fs::remove(outside);
    fs::remove(outside.string() + ".enc");

    // With BENCHMARK_DIR unset, no path is accepted, not even an absolute one.
    testsupport::ScopedEnv unset("BENCHMARK_DIR");
    wxString resolved;
    EXPECT_FALSE(Scenario::ResolveListedPath("/tmp/x", resolved));
}

}  // namespace
