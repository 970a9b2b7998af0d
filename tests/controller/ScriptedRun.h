#pragma once
// What a controller test drives a run with: time that the test moves on
// itself, a harness end on the other side of an in-process pair that answers
// from a script, and an owner that records what the controller tells it.

#include "controller/ScenarioSource.h"
#include "controller/Timers.h"
#include "core/StatusEvent.h"
#include "harness/LocalMessage.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Controller;

namespace controllertest {

// Timers that run out only when the test fires them.
class ManualTimerSource : public ITimerSource {
public:
    std::unique_ptr<ITimer> CreateTimer(int id, std::function<void()> onFire) override;
    // Fires the earliest created running timer (of this id, when given);
    // false when none runs.
    bool Fire(int id = 0);
    bool IsRunning(int id) const;
    // The interval the running timer of this id was started with; -1 when none runs.
    int Interval(int id) const;
    // How often timers of this id were started or restarted.
    int Starts(int id) const;

    struct Entry {
        int id;
        std::function<void()> onFire;
        bool running = false;
        int ms = 0;
    };

private:
    std::shared_ptr<Entry> Running(int id) const;

    std::vector<std::weak_ptr<Entry>> entries_;
    // Shared with the timers, which may outlive the source.
    std::shared_ptr<std::map<int, int>> starts_ = std::make_shared<std::map<int, int>>();
};

class ManualClock : public IClock {
public:
    explicit ManualClock(const wxDateTime& now) : now_(now) {}
    wxDateTime Now() const override { return now_; }
    void Advance(const wxTimeSpan& span) { now_ += span; }

private:
    wxDateTime now_;
};

// Every scenario file reads as a small document with two scripts.
class FakeScenarios : public IScenarioSource {
public:
    bool Read(const wxString& fileName, const wxString& section, bool verify, ScenarioFacts& facts) override;
    std::set<wxString> unreadable;
};

// The harness end of the pair. Each request is answered at once with status 0
// (a scenario with name, version and score) unless the script holds a
// different answer for its type; requests of a held type are kept until a
// halt arrives, which answers them. A reboot request is answered, then the
// harness closes the channel and connects again, as after a restart.
class ScriptedHarness : public wxEvtHandler {
public:
    // Fills in the response; false: nothing is sent.
    using Answer = std::function<bool(MessageData& response)>;

    ScriptedHarness();
    ~ScriptedHarness() override;

    // Gives the controller its end of the pair (socket events to it).
    void Attach(Controller& controller);

    // The next request of this type is answered through `answer`.
    void Script(int requestType, Answer answer) { scripted_[requestType].push_back(std::move(answer)); }
    // Requests of this type wait for a halt.
    void Hold(int requestType) { held_.insert(requestType); }
    // Sends a message of the harness's own (log record, status, battery).
    void Send(const MessageData& message);
    // From now on every message to the controller takes the form it has on
    // a TCP connection (its frame's text, read back) on its way, as from a
    // harness on a second machine.
    void SendAsOnTheWire() { wire_ = true; }
    // Closes the channel as a crashed harness would, then connects again.
    void Drop();
    // Sends the message and closes the channel, both taken by the
    // controller's transport in one read: the controller learns of the loss
    // while the message still waits to be taken (its input event comes after).
    void SendAndClose(const MessageData& message);

    const std::vector<int>& Received() const { return received_; }
    int Count(int type) const;
    const MessageData* Last(int type) const;

private:
    void OnSocket(wxSocketEvent& event);
    void Respond(const MessageData& request);

    std::unique_ptr<LocalMessage> end_;
    Controller* controller_ = nullptr;
    std::map<int, std::deque<ScriptedHarness::Answer>> scripted_;
    std::set<int> held_;
    std::vector<MessageData> pending_;
    std::vector<int> received_;
    std::vector<MessageData> requests_;
    double nextScore_ = 100.0;
    bool wire_ = false;
};

// The application's side: records state changes, status and done events.
class RecordingOwner : public wxEvtHandler {
public:
    RecordingOwner();
    std::vector<int> states;
    std::vector<int> done;
    std::vector<StatusEvent> status;
};

// A JPEG-like byte string wrapped as the harness's bitmap document.
wxString CaptureDocument();

}  // namespace controllertest
