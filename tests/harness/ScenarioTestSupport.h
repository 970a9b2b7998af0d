#pragma once
// A private copy of the laid-out installation for tests that run scenarios,
// and a Harness reached through an in-process pair.

#include "harness/Harness.h"
#include "harness/LocalMessage.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scenariotest {

// Config, Scenarios and Scripts of the build's installation copied into a
// temporary folder (bin a folder of its own whose entries link to the
// build's programs and libraries), named by
// BENCHMARK_DIR while the object lives. The measurement log, the dimming
// helpers' state and the idle-task program's folder are the copy's own, so
// tests may run side by side. Waits of the actions run at `timeScale`.
class TestInstallation {
public:
    explicit TestInstallation(double timeScale = 0.1);
    ~TestInstallation();

    const wxString& Root() const { return root_; }
    wxString Path(const wxString& relative) const { return root_ + "/" + relative; }
    // The measurement log that the scripts write and the harness reads.
    wxString MeasurementLog() const { return state_.File("measurement.log"); }
    // The folder where HoldBright and AllowFade record holds and releases.
    wxString RunFolder() const { return state_.File("tidewell"); }

    // An executable shell script Scripts/Test/<name> with the body after
    // "#!/bin/sh"; returns its command as a scenario names it.
    wxString AddScript(const wxString& name, const wxString& body) const;
    // A scenario document around the given child elements (sections and
    // security), signed with the installation's key.
    wxString SignedScenario(const wxString& children, int timeoutSeconds = 60, int opcount = 0,
                            int calibration = 1000) const;
    // The text of an installed file.
    wxString Read(const wxString& relative) const;

    // Every file below the copy, by relative path, with its SHA-1.
    std::map<std::string, std::string> Digests() const;

private:
    testsupport::TempFolder folder_;
    // Run-time files of the helpers, kept out of the installation's tree.
    testsupport::TempFolder state_;
    wxString root_;
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> environment_;
};

// A Harness joined to a test controller end. Status messages and answers
// arrive in `sink`.
class HarnessRig {
public:
    HarnessRig();
    ~HarnessRig();

    void Send(const MessageData& message);
    bool IsConnected() { return controller_.IsConnected(0); }
    // The first message of that type since the last Send; type 0 when none
    // came within the time limit.
    MessageData Await(int type, int timeoutMs = testsupport::kHangBoundMs);
    // The status messages since the last Send that contain the text.
    int CountStatus(const wxString& text) const;
    bool SawStatus(const wxString& text) const { return CountStatus(text) > 0; }
    bool WaitForStatus(const wxString& text, int timeoutMs = testsupport::kHangBoundMs);

    harnesstest::SocketSink sink{kControllerId};

private:
    static constexpr int kControllerId = 1001;

    LocalMessage controller_{&sink, kControllerId};
    std::unique_ptr<Harness> harness_;
};

// A run-scenario request for a section of a scenario document.
MessageData RunRequest(const wxString& scenario, const wxString& section, const wxString& address = wxString());

// The status of an answer (-100 when absent), its error text and its score.
int StatusOf(const MessageData& answer);
wxString TextOf(const MessageData& answer, const char* key);
double ScoreOf(const MessageData& answer);

// The process ids of the "launched script" lines of a log.
std::vector<long> LaunchedPids(const wxArrayString& logLines);
// True when no process with this id is left (a zombie counts as gone).
bool ProcessGone(long pid);

}  // namespace scenariotest
