// The security check, decryption and closing requests around a scenario,
// sent through the Harness as the controller sends them.
#include "harness/HarnessState.h"
#include "harness/Scenario.h"
#include "harness/ScenarioFileActions.h"
#include "platform/FakeSystem.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using scenariotest::StatusOf;
using scenariotest::TextOf;

namespace {

// Ask awaits the request's type plus this offset as the answer type.
constexpr int kAnswer = 0x1000;
const char* const kSample = "Scenarios/Productivity/Productivity.xml";
// These are the three requests that load the scenario; the refusal test sends each of them.
const int kScenarioRequests[] = {MessageType::RequestCheckSecurity, MessageType::RequestDecrypt,
                                 MessageType::RequestEncrypt};

class ScenarioFileActionsTest : public ::testing::Test {
protected:
    // Only the digest test installs a system object, but resetting it in every test keeps it from
    // outliving its fixture.
    ~ScenarioFileActionsTest() override { platform::InstallSystem(nullptr); }

    MessageData Ask(int type, const wxString& scenario)
    {
        MessageData request(type);
        request.SetString("scenario", scenario);
        rig.Send(request);
        return rig.Await(type + kAnswer);
    }
    // No answer is awaited for the options request; pumping gives the harness time to apply the
    // flag.
    void SetDebug(bool debug)
    {
        MessageData options(MessageType::RequestSetOptions);
        options.SetBool("debug", debug);
        rig.Send(options);
        testsupport::PumpFor(50);
    }
    wxString Sample() const { return installation.Read(kSample); }
    wxString StateFile() const { return installation.Path("bin/harstate.xml"); }
    bool HasStateFile() const { return fs::exists(StateFile().utf8_string()); }
    // The entries of the harness state file, which must verify.
    wxArrayString StateEntries() const
    {
        // The callback keeps the paths that CleanState hands it and accepts them. The list stays
        // empty when Read fails or the callback is never called.
        HarnessState state;
        wxArrayString listed;
        if (state.Read(StateFile(), true))
            state.CleanState(installation.Path("bin/none.xml"), [&](const wxArrayString& paths) {
                listed = paths;
                return true;
            });
        return listed;
    }

    scenariotest::TestInstallation installation;
    scenariotest::HarnessRig rig;
};

TEST_F(ScenarioFileActionsTest, DecryptAndEncryptLeaveTheTreeAsItWasAndRecordTheFilesMeanwhile)
{
    const auto before = installation.Digests();
    Scenario scenario;
    // The scenario is loaded separately only to get its encrypt list for the comparison below.
    ASSERT_TRUE(scenario.Load(Sample().utf8_string(), true));

    const MessageData decrypted = Ask(MessageType::RequestDecrypt, Sample());
    EXPECT_EQ(StatusOf(decrypted), 0);
    EXPECT_EQ(decrypted.GetParameters().count("errormessage"), 0u);
    // Once decrypted, the installed document must equal the plain copy in the source tree.
    EXPECT_EQ(installation.Read("Scenarios/Productivity/document.txt"),
              testsupport::TempFolder::Read(wxString(TW_SOURCE_DIR) +
                                            "/installation/Scenarios/Productivity/document.txt"));
    // While the files are decrypted, the state file lists exactly the scenario's encrypt list, in
    // order.
    EXPECT_EQ(StateEntries(), scenario.GetEncryptList());

    EXPECT_EQ(StatusOf(Ask(MessageType::RequestEncrypt, Sample())), 0);
    EXPECT_FALSE(HasStateFile());
    EXPECT_EQ(installation.Digests(), before);

    // Sent twice, the closing request finds nothing left to do.
    EXPECT_EQ(StatusOf(Ask(MessageType::RequestEncrypt, Sample())), 0);
    EXPECT_EQ(installation.Digests(), before);
}

TEST_F(ScenarioFileActionsTest, AScenarioWithoutEncipheredFilesStillGetsAndLosesItsStateFile)
{
    // This scenario has one script and lists no files. Decrypting still writes a state file with
    // no entries, and encrypting removes it.
    const wxString scenario = installation.SignedScenario("<scripts><script>x</script></scripts>");
    ASSERT_FALSE(scenario.empty());
    EXPECT_EQ(StatusOf(Ask(MessageType::RequestDecrypt, scenario)), 0);
    ASSERT_TRUE(HasStateFile());
    EXPECT_TRUE(StateEntries().empty());
    EXPECT_EQ(StatusOf(Ask(MessageType::RequestEncrypt, scenario)), 0);
    EXPECT_FALSE(HasStateFile());
}

TEST_F(ScenarioFileActionsTest, AScenarioThatCannotBeLoadedIsRefusedByAllThree)
{
    wxString tampered = Sample();
    // Renaming the scenario breaks its signature, and "not xml" cannot be parsed. Each of the
    // three requests answers 1002 for both texts.
    ASSERT_TRUE(tampered.Replace("<name>Office Productivity</name>", "<name>Office Productivity2</name>"));
    const auto before = installation.Digests();
    for (const wxString& text : {tampered, wxString("not xml")}) {
        for (int type : kScenarioRequests) {
            SCOPED_TRACE(wxString::Format("%#x %s", type, text.Left(20)).utf8_string());
            const MessageData answer = Ask(type, text);
            EXPECT_EQ(StatusOf(answer), 1002);
            EXPECT_EQ(TextOf(answer, "errormessage"), "Failed to load scenario");
        }
    }
    // A request without the key at all.
    rig.Send(MessageData(MessageType::RequestDecrypt));
    EXPECT_EQ(StatusOf(rig.Await(MessageType::RequestDecrypt + kAnswer)), 1002);
    EXPECT_EQ(installation.Digests(), before);
    EXPECT_FALSE(HasStateFile());

    // In debug mode the signature is not asked for, nor are the digests.
    SetDebug(true);
    testsupport::LogCapture log;
    // wxLog verbosity is global, so it is switched back off at the end of the test.
    wxLog::SetVerbose(true);
    EXPECT_EQ(StatusOf(Ask(MessageType::RequestCheckSecurity, tampered)), 0);
    EXPECT_TRUE(log.Contains("skipping security check on Office Productivity2 scenario since running in debug mode"));
    // In debug mode the tampered scenario decrypts and encrypts again, and the tree ends
    // unchanged.
    EXPECT_EQ(StatusOf(Ask(MessageType::RequestDecrypt, tampered)), 0);
    EXPECT_EQ(StatusOf(Ask(MessageType::RequestEncrypt, tampered)), 0);
    EXPECT_EQ(installation.Digests(), before);
    wxLog::SetVerbose(false);
}

TEST_F(ScenarioFileActionsTest, TheSecurityCheckComparesTheListedDigests)
{
    // A reference to the system object is kept after ownership moves, so the language can be
    // changed; the destructor uninstalls it.
    auto system = std::make_unique<platform::FakeSystem>();
    platform::FakeSystem& fake = *system;
    platform::InstallSystem(std::move(system));
    const struct {
        int language;
        const char* text;
    } languages[] = {
        {platform::kLanguageEnglish, "Integrity Check..."},
        {platform::kLanguageGerman, "Integritätsprüfung..."},
        {platform::kLanguageChinese, "完整性检查..."},
    };
    for (const auto& language : languages) {
        fake.language = language.language;
        testsupport::LogCapture log;
        const MessageData answer = Ask(MessageType::RequestCheckSecurity, Sample());
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(answer.GetParameters().count("errormessage"), 0u);
        // The status text must follow the language the system object reports.
        EXPECT_TRUE(rig.SawStatus(wxString::FromUTF8(language.text))) << language.text;
        EXPECT_TRUE(log.Contains("performing security check on Office Productivity scenario"));
    }

    // Appending a line to a listed script changes its digest, which makes the check fail with
    // 1010.
    std::ofstream(installation.Path("Scripts/Productivity/Edit").utf8_string(), std::ios::app) << "# changed\n";
    const MessageData answer = Ask(MessageType::RequestCheckSecurity, Sample());
    EXPECT_EQ(StatusOf(answer), 1010);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Security check failed while hashing files");
}

TEST_F(ScenarioFileActionsTest, FailuresLeaveEveryListedFileAsItWas)
{
    const auto before = installation.Digests();

    // A state file that cannot be written: the decrypted files go back.
    fs::create_directory(StateFile().utf8_string());
    MessageData answer = Ask(MessageType::RequestDecrypt, Sample());
    EXPECT_EQ(StatusOf(answer), 1013);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Failed to save state file");
    EXPECT_EQ(installation.Digests(), before);
    fs::remove(StateFile().utf8_string());

    // A listed file that is missing: nothing is decrypted.
    fs::rename(installation.Path("Scenarios/Productivity/table64.csv").utf8_string(),
               installation.Path("Scenarios/Productivity/table.moved").utf8_string());
    const auto withoutTable = installation.Digests();
    answer = Ask(MessageType::RequestDecrypt, Sample());
    EXPECT_EQ(StatusOf(answer), 1011);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Failed while decrypting files");
    EXPECT_EQ(installation.Digests(), withoutTable);
    EXPECT_FALSE(HasStateFile());
}

TEST(ScenarioFileActionResponse, AnErrorTextTravelsWhateverTheStatus)
{
    // The action is built without a harness just to check that WriteResponse carries the error
    // text at status 0.
    ActionCheckSecurity action(nullptr, 0, false);
    action.SetStatus(0);
    action.SetErrorMessage("note");
    MessageData response;
    action.WriteResponse(response);
    EXPECT_EQ(StatusOf(response), 0);
    EXPECT_EQ(TextOf(response, "errormessage"), "note");
}

}  // namespace
