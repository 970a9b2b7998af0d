#pragma once
// Fakes and probes shared by the harness tests.

#include "harness/Action.h"
#include "harness/ActionThread.h"
#include "harness/Message.h"
#include "platform/Platform.h"
#include "tests/support/LogCapture.h"

#include <wx/log.h>
#include <wx/socket.h>
#include <wx/time.h>

#include <atomic>
#include <vector>

namespace harnesstest {

// True when a record of exactly this level contains `part`.
inline bool Logged(const testsupport::LogCapture& log, const wxString& part, wxLogLevel level)
{
    for (const auto& record : log.Records())
        if (record.level == level && record.text.Contains(part))
            return true;
    return false;
}

// The number of records of this level or a more severe one.
inline size_t CountAtOrAbove(const testsupport::LogCapture& log, wxLogLevel level)
{
    size_t count = 0;
    for (const auto& record : log.Records())
        count += record.level <= level ? 1 : 0;
    return count;
}

// The far end of a transport: records the kinds of the socket events it gets
// and, with a transport to read from, every message that arrives.
class SocketSink : public wxEvtHandler {
public:
    explicit SocketSink(int eventId)
    {
        Bind(wxEVT_SOCKET, [this](wxSocketEvent& event) {
            kinds.push_back(event.GetSocketEvent());
            ids.push_back(event.GetId());
            if (event.GetSocketEvent() != wxSOCKET_INPUT || !transport)
                return;
            MessageData message;
            if (transport->Receive(message, 0))
                messages.push_back(message);
            else
                ++emptyInputs;
        }, eventId);
    }

    size_t CountOfType(int type) const
    {
        size_t count = 0;
        for (const MessageData& message : messages)
            count += message.GetType() == type ? 1 : 0;
        return count;
    }

    Message* transport = nullptr;
    std::vector<wxSocketNotify> kinds;
    std::vector<int> ids;
    std::vector<MessageData> messages;
    int emptyInputs = 0;
};

class FakePower : public platform::IPower {
public:
    explicit FakePower(platform::PowerReport report, bool powerOffSucceeds = true)
        : report_(report), powerOffSucceeds_(powerOffSucceeds) {}

    platform::PowerReport Query() override { return report_; }
    bool PowerOff(wxString& why) override
    {
        ++powerOffs;
        if (!powerOffSucceeds_)
            why = "refused by the test";
        return powerOffSucceeds_;
    }
    bool Reboot(wxString& why) override
    {
        ++reboots;
        if (!rebootSucceeds) {
            why = "refused by the test";
            return false;
        }
        bootId << "+";
        return true;
    }
    bool CanPowerOff(wxString& why) override { return Can(why); }
    bool CanReboot(wxString& why) override { return Can(why); }
    wxString BootId() override { return bootId; }
    bool CanSuspend() override { return canSuspend; }
    WakeTimer SetWakeTimer(long seconds) override { wakeSeconds = seconds; return wakeTimer; }
    bool Suspend() override { ++suspends; return true; }
    bool WaitForWakeTimer() override { return true; }
    bool SetClock(const wxDateTime&, wxString&) override { return false; }
    std::unique_ptr<platform::SuspendWatch> WatchSuspend(std::function<void()>) override { return nullptr; }

    std::atomic<int> powerOffs{0};
    std::atomic<int> reboots{0};
    std::atomic<int> suspends{0};
    bool canSuspend = true;
    // Empty: the system would accept a reboot or power off.
    wxString refusal;
    bool rebootSucceeds = true;
    // Another one after each reboot that succeeds.
    wxString bootId = "boot";
    WakeTimer wakeTimer = WakeTimer::kSet;
    long wakeSeconds = 0;

private:
    bool Can(wxString& why) const
    {
        why = refusal;
        return refusal.empty();
    }

    platform::PowerReport report_;
    bool powerOffSucceeds_;
};

inline platform::PowerReport BatteryReport(double charge, int acLineStatus = 0)
{
    platform::PowerReport report;
    report.deviceListObtained = true;
    report.acLineStatus = acLineStatus;
    report.batteries.push_back({charge * 100.0, 100.0, 100.0});
    return report;
}

class FakeInputBlocker : public platform::IInputBlocker {
public:
    void Block(bool block) override { blocked_ = block; }
    bool IsBlocked() const override { return blocked_; }

private:
    std::atomic<bool> blocked_{false};
};

// A worker-thread action that blocks input and works until it is told to
// stop or a long time has passed; it reports its progress as it goes.
class LongAction : public ActionThread {
public:
    static constexpr int kType = 0x1004;

    LongAction(wxEvtHandler* handler, int eventId) : ActionThread(handler, eventId, kType) {}

    void DoWork() override
    {
        platform::InputBlocker().Block(true);
        const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
        int progress = 0;
        while (!IsStopRequested() && wxGetLocalTimeMillis() < deadline) {
            PostProgress(++progress);
            wxMilliSleep(1);
        }
        // A status set by whoever halted the work stays.
        if (GetStatus() < 0)
            SetStatus(0);
    }
};

// A worker-thread action whose work ends at once.
class ShortThreadAction : public ActionThread {
public:
    ShortThreadAction(wxEvtHandler* handler, int eventId) : ActionThread(handler, eventId, 0x101A) {}
    void DoWork() override { SetStatus(0); }
};

// An action done on the GUI thread with a type of its choice; it reports its
// scenario while it works.
class InstantAction : public ActionNormal {
public:
    InstantAction(wxEvtHandler* handler, int eventId, int type) : ActionNormal(handler, eventId, type) {}
    void DoWork() override
    {
        PostScenario("Office");
        SetStatus(0);
    }
    void PostWork() override { ++postWorks; }

    static inline int postWorks = 0;
};

// Counts the completion events that actions post to it.
class CompletionSink : public wxEvtHandler {
public:
    explicit CompletionSink(int eventId)
    {
        Bind(ActionDoneEventType, [this](wxThreadEvent& event) {
            ++completions;
            lastType = event.GetInt();
            lastIdentity = event.GetExtraLong();
        }, eventId);
    }
    int completions = 0;
    int lastType = 0;
    long lastIdentity = 0;
};

}  // namespace harnesstest
