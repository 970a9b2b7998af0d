/*
 * Implements the test doubles declared in the header: timers that run out only when the test calls
 * Fire, a scenario reader that makes up its facts, a harness end that records and answers the
 * controller's requests, and an owner that records events. Each timer and the source share one
 * Entry, and the source holds it only weakly, so a destroyed timer drops out of Running. Attach
 * pairs the controller's end with the harness end. OnSocket then records each incoming message and
 * hands it to Respond, which holds it, answers it from a queued script, or sends the default
 * status-0 response.
 */
#include "tests/controller/ScriptedRun.h"

#include "controller/Controller.h"
#include "controller/ControllerEvents.h"
#include "controller/ControllerIds.h"
#include "core/Xml2Document.h"
#include "harness/MessageFrame.h"
#include "tests/support/JpegSample.h"

#include <gtest/gtest.h>

namespace controllertest {

namespace {

// Socket id of the harness end; the constructor binds OnSocket to this same id, so only this end's
// events reach it.
constexpr int kHarnessSocketId = 1002;

// Keeps all its state in the shared Entry, so Start and Stop are seen at once by the source's
// Running, Fire and Interval.
class ManualTimer : public ITimer {
public:
    ManualTimer(std::shared_ptr<ManualTimerSource::Entry> entry, std::shared_ptr<std::map<int, int>> starts)
        : entry_(std::move(entry)), starts_(std::move(starts))
    {
    }
    void Start(int ms) override
    {
        entry_->running = true;
        entry_->ms = ms;
        // Counted per id, not per timer: a timer created again with the same id adds to the same
        // tally that Starts reports.
        ++(*starts_)[entry_->id];
    }
    void Stop() override { entry_->running = false; }
    bool IsRunning() const override { return entry_->running; }

private:
    std::shared_ptr<ManualTimerSource::Entry> entry_;
    std::shared_ptr<std::map<int, int>> starts_;
};

}  // namespace

// Only a weak reference is kept: the entry lives as long as the returned timer holds it, and
// Running skips entries that have expired.
std::unique_ptr<ITimer> ManualTimerSource::CreateTimer(int id, std::function<void()> onFire)
{
    auto entry = std::make_shared<Entry>();
    entry->id = id;
    entry->onFire = std::move(onFire);
    entries_.push_back(entry);
    return std::make_unique<ManualTimer>(entry, starts_);
}

// Scans in creation order, so the earliest created running match wins; id 0 matches any running
// timer.
std::shared_ptr<ManualTimerSource::Entry> ManualTimerSource::Running(int id) const
{
    for (const auto& weak : entries_) {
        auto entry = weak.lock();
        if (entry && entry->running && (id == 0 || entry->id == id))
            return entry;
    }
    return nullptr;
}

bool ManualTimerSource::Fire(int id)
{
    // Held here: the handler may destroy the timer it belongs to.
    const auto entry = Running(id);
    if (!entry)
        return false;
    // Cleared before the handler runs, so a handler that starts this timer again leaves it
    // running.
    entry->running = false;
    const auto onFire = entry->onFire;
    onFire();
    return true;
}

bool ManualTimerSource::IsRunning(int id) const
{
    return Running(id) != nullptr;
}

int ManualTimerSource::Interval(int id) const
{
    const auto entry = Running(id);
    return entry ? entry->ms : -1;
}

// Zero for an id whose timers were never started.
int ManualTimerSource::Starts(int id) const
{
    const auto found = starts_->find(id);
    return found == starts_->end() ? 0 : found->second;
}

// The verify flag is not used; every readable file gets the same facts, with its name inside the
// document, e.g. "a.xml" gives "<scenario><name>a.xml</name></scenario>".
bool FakeScenarios::Read(const wxString& fileName, const wxString& section, bool, ScenarioFacts& facts)
{
    if (unreadable.count(fileName))
        return false;
    facts.document = "<scenario><name>" + fileName + "</name></scenario>";
    facts.minIterations = 2;
    // Only the "scripts" section reports scripts, two of them; any other section reports none.
    facts.scriptCount = section == "scripts" ? 2 : 0;
    return true;
}

ScriptedHarness::ScriptedHarness() : end_(std::make_unique<LocalMessage>(this, kHarnessSocketId))
{
    Bind(wxEVT_SOCKET, &ScriptedHarness::OnSocket, this, kHarnessSocketId);
}

ScriptedHarness::~ScriptedHarness() = default;

void ScriptedHarness::Attach(Controller& controller)
{
    controller_ = &controller;
    // The controller's end is made as the partner of this harness end and delivers to the
    // controller under ControllerEventId::Socket.
    controller.SetMessage(new LocalMessage(&controller, ControllerEventId::Socket, end_.get()));
    end_->Connect();
}

void ScriptedHarness::Send(const MessageData& message)
{
    // Without wire mode the message crosses the pair unchanged.
    if (!wire_) {
        end_->Send(message, true, 0);
        return;
    }
    std::string frame;
    // Encoding and then decoding only the text after the header gives the message as a TCP peer
    // would read it back; a failed encode or decode fails the test and sends nothing.
    ASSERT_TRUE(messageframe::Encode(message, frame));
    MessageData received;
    wxString problem;
    ASSERT_TRUE(messageframe::Decode(frame.substr(messageframe::kHeaderBytes), received, problem)) << problem;
    end_->Send(received, true, 0);
}

void ScriptedHarness::Drop()
{
    // Closing and connecting again makes the controller see a lost connection and then a new one.
    end_->Close(0);
    end_->Connect();
}

void ScriptedHarness::SendAndClose(const MessageData& message)
{
    ASSERT_TRUE(controller_);
    Send(message);
    // The loss is told at once, ahead of the posted input event; the
    // controller's own close of its end tells this end.
    wxSocketEvent lost(ControllerEventId::Socket);
    lost.m_event = wxSOCKET_LOST;
    // Handled synchronously, so the controller learns of the loss before it takes the input event
    // posted by Send.
    controller_->ProcessEvent(lost);
}

int ScriptedHarness::Count(int type) const
{
    int count = 0;
    // Counts every message received of the type, requests or not.
    for (int received : received_)
        count += received == type ? 1 : 0;
    return count;
}

const MessageData* ScriptedHarness::Last(int type) const
{
    // Searches from the newest, so it returns the latest request of the type; the pointer points
    // into requests_ and a later push_back can invalidate it.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->GetType() == type)
            return &*it;
    }
    return nullptr;
}

void ScriptedHarness::OnSocket(wxSocketEvent& event)
{
    // On loss this end connects again at once, ready for the controller's next session.
    if (event.GetSocketEvent() == wxSOCKET_LOST) {
        end_->Connect();
        return;
    }
    MessageData request;
    if (event.GetSocketEvent() == wxSOCKET_INPUT && end_->Receive(request, 0)) {
        received_.push_back(request.GetType());
        requests_.push_back(request);
        Respond(request);
    }
}

void ScriptedHarness::Respond(const MessageData& request)
{
    const int type = request.GetType();
    // A halt answers every held request with status 0 in arrival order; the halt itself gets no
    // response.
    if (type == MessageType::InterruptHalt) {
        for (const MessageData& held : pending_) {
            MessageData response(MessageData::ResponseType(held.GetType()));
            response.SetInt("status", 0);
            Send(response);
        }
        pending_.clear();
        return;
    }
    if (!request.IsRequest())
        return;
    // Requests of a held type wait in pending_ with no answer until a halt.
    if (held_.count(type)) {
        pending_.push_back(request);
        return;
    }
    MessageData response(MessageData::ResponseType(type));
    response.SetInt("status", 0);
    // Scenario runs get a fixed name and version and a score that rises by 10 per run: 100, then
    // 110, then 120.
    if (type == MessageType::RequestRunScenario) {
        response.SetString("name", "Office");
        response.SetString("version", "1.0");
        response.SetDouble("score", nextScore_);
        response.SetString("log", "script output\r\n");
        nextScore_ += 10.0;
    } else if (type == MessageType::RequestScreenCapture) {
        response.SetString("image", CaptureDocument());
    }
    // Each scripted answer is used once, in the order Script queued them; it may change any field,
    // status included, and returning false sends nothing and skips the reboot drop below.
    auto& answers = scripted_[type];
    if (!answers.empty()) {
        const auto answer = answers.front();
        answers.pop_front();
        if (!answer(response))
            return;
    }
    Send(response);
    // Status is read after the script had its say, so a scripted non-zero status on a reboot keeps
    // the channel open.
    int status = -1;
    response.GetInt("status", status);
    if (type == MessageType::RequestReboot && status == 0)
        Drop();
}

RecordingOwner::RecordingOwner()
{
    // Each handler appends in arrival order, so tests can compare whole sequences.
    Bind(StateChangedEventType, [this](StateChangedEvent& event) { states.push_back(event.GetState()); });
    Bind(ControllerDoneEventType, [this](ControllerDoneEvent& event) { done.push_back(event.GetId()); });
    Bind(StatusEventType, [this](StatusEvent& event) { status.push_back(event); });
}

wxString CaptureDocument()
{
    JpegImage image;
    // The sample's size matches the width and height set below.
    image.jpeg = testsupport::JpegSample(4, 3);
    image.width = 4;
    image.height = 3;
    Xml2Document document;
    document.FromImage(image, false);
    return document.ToString(false);
}

}  // namespace controllertest
