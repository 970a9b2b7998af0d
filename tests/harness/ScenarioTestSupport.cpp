/*
 * Test fixtures shared by scenario and harness tests. TestInstallation builds a private copy of
 * the installation tree in a temporary folder, points the environment at it, installs a fake input
 * blocker and scales waits, and undoes the blocker and scale on destruction. HarnessRig wires a
 * real Harness to a controller-side LocalMessage so that requests go in through Send and answers
 * and status updates collect in `sink`, which each Send clears. The free helpers read fields out
 * of answers with sentinel defaults, pull process ids out of log lines and tell whether a process
 * is gone.
 */
#include "tests/harness/ScenarioTestSupport.h"

#include "core/Crypto.h"
#include "core/KeyFile.h"
#include "harness/Scenario.h"
#include "harness/TimeScale.h"
#include "tests/support/EventLoop.h"

#include <wx/utils.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace scenariotest {

namespace {

// Set here in this order; the others are unset while the copy exists.
const char* const kEnvironment[] = {"BENCHMARK_DIR", "TIDEWELL_MEASUREMENT_LOG", "XDG_RUNTIME_DIR",
                                    "TIDEWELL_SIMULATED_MACHINE", "BENCHMARK_TIMEOUT_MULT"};

}  // namespace

// `root_` is built from `folder_.Path()`, so `folder_` must stay declared before `root_` in the
// class.
TestInstallation::TestInstallation(double timeScale)
    : root_(folder_.Path())
{
    // Only Config, Scenarios and Scripts are copied; `copy_symlinks` copies links as links instead
    // of the files they point to.
    const fs::path source(TW_BENCHMARK_DIR);
    const fs::path target = folder_.FsPath();
    for (const char* part : {"Config", "Scenarios", "Scripts"})
        fs::copy(source / part, target / part, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // The programs and libraries stay the build's, but the folder is the
    // copy's own: what a test's run writes into bin/ (the system
    // description's report copy, state files) must never reach the build's
    // installation, which other tests and copies of it share.
    fs::create_directory(target / "bin");
    // Each entry of the build's bin becomes a symlink, which Digests skips, so hashing the tree
    // never reads the build's programs.
    for (const auto& entry : fs::directory_iterator(source / "bin"))
        fs::create_symlink(entry.path(), target / "bin" / entry.path().filename());
    // AddScript writes into Scripts/Test, which the copied tree need not contain.
    fs::create_directories(target / "Scripts" / "Test");

    // Every name in kEnvironment gets a ScopedEnv; the entries keep the array's order, so the
    // indexes below are BENCHMARK_DIR, the measurement log and XDG_RUNTIME_DIR, and the last two
    // names get no value set here.
    for (const char* name : kEnvironment)
        environment_.push_back(std::make_unique<testsupport::ScopedEnv>(name));
    environment_[0]->Set(root_);
    environment_[1]->Set(MeasurementLog());
    environment_[2]->Set(state_.Path());
    SetTimeScale(timeScale);
    // Actions under test then block input through the fake, and tests can check it with
    // `platform::InputBlocker()`.
    platform::InstallInputBlocker(std::make_unique<harnesstest::FakeInputBlocker>());
}

TestInstallation::~TestInstallation()
{
    // Puts back the global state the constructor changed: no input blocker and an unscaled time of
    // 1.0.
    platform::InstallInputBlocker(nullptr);
    SetTimeScale(1.0);
}

wxString TestInstallation::AddScript(const wxString& name, const wxString& body) const
{
    const wxString relative = "Scripts/Test/" + name;
    // The body follows a "#!/bin/sh" line, so the file runs as a shell script once the permissions
    // below make it executable.
    std::ofstream(Path(relative).utf8_string()) << "#!/bin/sh\n" << body.utf8_string() << "\n";
    fs::permissions(Path(relative).utf8_string(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    // The command uses the %BENCHMARK_DIR% form that scenario documents use, so it resolves to
    // this copy while the object lives.
    return "%BENCHMARK_DIR%/" + relative;
}

wxString TestInstallation::SignedScenario(const wxString& children, int timeoutSeconds, int opcount,
                                          int calibration) const
{
    // The integers fill the three %d fields and `children` the %s, so callers pass only the
    // sections and security elements, while name, version and miniters are fixed.
    const wxString text = wxString::Format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<scenario xmlns=\"http://www.tidewell.example/2014\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.tidewell.example/2014 Scenario.xsd\">"
        "<name>Test</name><version>2.1</version><timeout>%d</timeout><miniters>1</miniters>"
        "<opcount>%d</opcount><calibration>%d</calibration>%s</scenario>\n",
        timeoutSeconds, opcount, calibration, children);
    // Every call writes and signs the same Scenarios/test.xml, so a later call replaces an earlier
    // scenario.
    const wxString file = Path("Scenarios/test.xml");
    std::ofstream(file.utf8_string()) << text.utf8_string();
    // An empty string tells the caller that signing failed.
    if (!SignXmlFile(file, GetKey(4), wxString(), Scenario::kRootName))
        return wxString();
    // The file is read back after SignXmlFile, so the returned text includes the signature.
    return Read("Scenarios/test.xml");
}

wxString TestInstallation::Read(const wxString& relative) const
{
    return testsupport::TempFolder::Read(Path(relative));
}

std::map<std::string, std::string> TestInstallation::Digests() const
{
    std::map<std::string, std::string> digests;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.FsPath())) {
        // Symlinks, including the bin links, and anything that is not a regular file are left out
        // of the map.
        if (entry.is_symlink() || !entry.is_regular_file())
            continue;
        wxString digest;
        FileSha1(wxString::FromUTF8(entry.path().string()), digest);
        // Keys are paths relative to the copy's root, so two maps of the same tree compare equal
        // whatever the temporary folder is called.
        digests[fs::relative(entry.path(), folder_.FsPath()).string()] = digest.utf8_string();
    }
    return digests;
}

HarnessRig::HarnessRig()
    : harness_(std::make_unique<Harness>())
{
    // The harness's end is given `controller_` as its peer; ownership moves into the harness, so
    // the raw pointer is kept to connect it after the move.
    auto end = std::make_unique<LocalMessage>(harness_.get(), Harness::kTransportEventId, &controller_);
    LocalMessage* harnessEnd = end.get();
    harness_->SetMessage(std::move(end));
    harnessEnd->Connect();
    controller_.Connect();
    // Pointing the sink at `controller_` lets it read from the controller end.
    sink.transport = &controller_;
}

HarnessRig::~HarnessRig()
{
    // The harness, whose end points at `controller_` and `sink`, is destroyed first, while both
    // are still alive.
    harness_.reset();
}

void HarnessRig::Send(const MessageData& message)
{
    // Clearing first means Await and CountStatus see only what follows this request.
    sink.messages.clear();
    // An action after which the machine goes down closes the channel after
    // its answer: the controller connects again.
    if (!controller_.IsConnected(0))
        controller_.Connect();
    controller_.Send(message, true, 0);
}

MessageData HarnessRig::Await(int type, int timeoutMs)
{
    // Pumps events until a message of this type arrives or `timeoutMs` passes; the loop below then
    // returns the first match, or a default MessageData when nothing arrived.
    testsupport::PumpUntil([&] { return sink.CountOfType(type) > 0; }, timeoutMs);
    for (const MessageData& message : sink.messages)
        if (message.GetType() == type)
            return message;
    return MessageData();
}

int HarnessRig::CountStatus(const wxString& text) const
{
    int count = 0;
    for (const MessageData& message : sink.messages) {
        wxString status;
        if (message.GetType() == MessageType::StatusUpdate && message.GetString("statusmessage", status) &&
            status.Contains(text))
            ++count;
    }
    return count;
}

bool HarnessRig::WaitForStatus(const wxString& text, int timeoutMs)
{
    return testsupport::PumpUntil([&] { return SawStatus(text); }, timeoutMs);
}

// Fixed values: script count 0 of 10 in total and an idle multiplier of 1.0; only the scenario,
// section and address vary.
MessageData RunRequest(const wxString& scenario, const wxString& section, const wxString& address)
{
    MessageData request(MessageType::RequestRunScenario);
    request.SetString("scenario", scenario);
    request.SetString("section", section);
    request.SetLong("scriptcount", 0);
    request.SetLong("totalscripts", 10);
    request.SetDouble("idlemult", 1.0);
    request.SetString("wirelessipaddress", address);
    return request;
}

int StatusOf(const MessageData& answer)
{
    // -100 is returned when the answer carries no "status", so a missing field cannot pass for the
    // success status 0.
    int status = -100;
    answer.GetInt("status", status);
    return status;
}

wxString TextOf(const MessageData& answer, const char* key)
{
    wxString text;
    answer.GetString(key, text);
    return text;
}

double ScoreOf(const MessageData& answer)
{
    double score = -100.0;
    answer.GetDouble("score", score);
    return score;
}

std::vector<long> LaunchedPids(const wxArrayString& logLines)
{
    std::vector<long> pids;
    for (const wxString& line : logLines) {
        long pid = 0;
        // The id is the text between the last '[' and the next ']', e.g. "launched script Edit
        // [4242]" gives 4242; lines without a number there are skipped.
        if (line.Contains("launched script") && line.AfterLast('[').BeforeFirst(']').ToLong(&pid))
            pids.push_back(pid);
    }
    return pids;
}

bool ProcessGone(long pid)
{
    // A failed signal probe means gone only for ESRCH; any other error, such as EPERM, means the
    // process still exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows ") " after the command name; searching for the last ')' copes with
    // names that contain parentheses. An unreadable stat file leaves `line` empty and counts as
    // not gone.
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

}  // namespace scenariotest
