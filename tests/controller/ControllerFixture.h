#pragma once
// A controller wired to a scripted harness, with time that the test moves on
// itself, in an installation folder of its own; and the steps and answers
// that controller tests build their runs from.

#include "controller/Aggregation.h"
#include "controller/Controller.h"
#include "controller/ControllerState.h"
#include "controller/ResultsFile.h"
#include "core/ConfigFile.h"
#include "core/KeyFile.h"
#include "core/Utils.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/controller/ScriptedRun.h"
#include "tests/support/EventLoop.h"

#include <memory>
#include <vector>

namespace controllertest {

inline const wxString kInitialize = "<scenario section=\"initialize\" group=\"on\">Office.xml</scenario>";
inline const wxString kScenario = "<scenario section=\"scripts\" group=\"on\">Office.xml</scenario>";
inline const wxString kCheckpoint = "<checkpoint/>";
inline const wxString kReboot = "<reboot/>";
inline const wxString kIdle = "<idle waittime=\"5\" measuretime=\"6\"/>";

// The harness's answer to a power-state request.
inline ScriptedHarness::Answer PowerState(bool battery, bool plugged, double percent = 0.9)
{
    return [=](MessageData& response) {
        response.SetBool("battery", battery);
        response.SetBool("plugged", plugged);
        response.SetDouble("percent", percent);
        return true;
    };
}

// The harness keeps the request and the test answers it later.
inline bool NoAnswerYet(MessageData&)
{
    return false;
}

class ControllerTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        owner_ = std::make_unique<RecordingOwner>();
        harness_ = std::make_unique<ScriptedHarness>();
        controller_ = std::make_unique<Controller>(owner_.get());
        auto timers = std::make_unique<ManualTimerSource>();
        timers_ = timers.get();
        controller_->SetTimerSource(std::move(timers));
        auto clock = std::make_unique<ManualClock>(wxDateTime(2, wxDateTime::Jan, 2014, 14, 5));
        clock_ = clock.get();
        controller_->SetClock(std::move(clock));
        scenarios_ = std::make_shared<FakeScenarios>();
        controller_->SetScenarioSource(scenarios_);
        harness_->Attach(*controller_);
    }

    void TearDown() override
    {
        controller_.reset();
        harness_.reset();
        owner_.reset();
        InstallationTest::TearDown();
    }

    // A signed run definition with these steps, positioned for a fresh run
    // of `iterations` iterations without a conditioning pass, in debug mode
    // without reboots; retries allowed up to `retries`.
    void Load(const std::vector<wxString>& steps, int iterations = 1, int retries = 0)
    {
        const wxString path = WriteFile("Config/Run.agt", AggregationXml(steps));
        ASSERT_TRUE(SignXmlFile(path, GetKey(4), wxString(), "aggregation"));
        auto* aggregation = new Aggregation();
        ASSERT_TRUE(aggregation->Read(path, true));
        aggregation->SetIterationCount(iterations);
        aggregation->SetCurrentIteration(1);
        aggregation->Rewind();
        controller_->SetAggregation(aggregation);

        ControllerState& state = State();
        state.SetProjectName("Lab");
        state.SetTimestamp(clock_->Now().GetTicks());
        state.SetDebug(true);
        state.SetNoReboot(true);
        state.SetConditioningRun(false);
        state.SetIteration(iterations);
        state.SetCurrentIteration(1);
        state.SetFirstRun(true);
        state.SetRetryMax(retries);
        state.SetRetryWait(0);
        state.SetResultsFileName(state.GetProjectDir() + "Lab.fdr");
    }

    void StartRun()
    {
        ASSERT_TRUE(controller_->Start());
        ASSERT_TRUE(controller_->Run());
    }

    // A battery run idling on battery (or taking these steps), down to a
    // threshold of 7 %, its battery polled every `seconds`; `remote`: over
    // TCP from a second machine.
    void StartBatteryPolling(int seconds = 30, bool remote = false, const std::vector<wxString>& steps = {kIdle})
    {
        Load(steps);
        if (remote) {
            State().SetLocal(false);
            State().SetIpAddress("127.0.0.1");
        }
        State().SetBattery(true);
        State().SetBatteryThreshold(0.07);
        State().SetStartTimestamp(clock_->Now());
        StartRun();
        ASSERT_TRUE(ReachState(StateId::Running));
        controller_->StartBatteryTimer(seconds);
    }

    // The harness reports the battery's charge, and the controller takes it.
    void SendReading(double percent)
    {
        MessageData message(MessageType::BatteryStatus);
        message.SetDouble("percent", percent);
        message.SetBool("battery", true);
        harness_->Send(message);
        testsupport::PumpFor(20);
    }

    // Runs the event loop; whenever nothing else happens a running timer
    // runs out, until the run has ended or no timer is left.
    bool RunToEnd()
    {
        for (int fired = 0; fired < 50; ++fired) {
            if (testsupport::PumpUntil([this] { return !owner_->done.empty(); }, 100))
                return true;
            if (!timers_->Fire())
                return false;
        }
        return false;
    }

    // Runs the event loop until the controller is in the state.
    bool ReachState(int id)
    {
        return testsupport::PumpUntil([&] { return controller_->GetStateId() == id; }, 2000);
    }

    ControllerState& State() { return *controller_->GetControllerState(); }

    std::unique_ptr<ResultsFile> ReadResults()
    {
        auto results = std::make_unique<ResultsFile>();
        EXPECT_TRUE(results->Read(State().GetResultsFileName(), true));
        return results;
    }

    // Made afresh for each run; a table of runs tears down and sets up again.
    std::unique_ptr<RecordingOwner> owner_;
    std::unique_ptr<ScriptedHarness> harness_;
    std::unique_ptr<Controller> controller_;
    ManualTimerSource* timers_ = nullptr;
    ManualClock* clock_ = nullptr;
    std::shared_ptr<FakeScenarios> scenarios_;
};

}  // namespace controllertest
