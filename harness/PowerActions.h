#pragma once
// The machine's power transitions as actions: each answers its request first
// (status 0) and changes the machine's power state only in its after-work,
// which the Harness runs after it has sent the response and closed the
// controller's connection.
//
// A reboot or power off is promised only when the system would accept it
// now: otherwise the answer is 1000 with the reason. One that fails in the
// after-work all the same keeps its reason (PostWorkFailure), which the
// Harness hands to the controller when it connects again.

#include "harness/Action.h"
#include "harness/MachineTransition.h"

// Answers status 0 and does nothing else on the machine; the work of the
// sleep and checkpoint actions.
class ActionAnswerOnly : public ActionNormal {
public:
    using ActionNormal::ActionNormal;
    void DoWork() override;
};

// A reboot or a power off of the machine.
class ActionGoDown : public ActionNormal {
public:
    // The status of a transition the system would refuse.
    static constexpr int kRefused = 1000;

    wxString PostWorkFailure() const override { return transition_.Failure(); }

protected:
    using Kind = MachineTransition::Kind;
    ActionGoDown(wxEvtHandler* handler, int eventId, int type, Kind kind);

    // Status 0, or kRefused with the reason when the system would refuse.
    void CheckPossible();
    // Asks the system for the transition, unless it was refused already; a
    // failure is logged with `failureLine` and kept with its reason.
    void GoDown(const char* failureLine);

private:
    MachineTransition transition_;
};

// Reboots, unless both "noreboot" and "debug" of the request are true.
class ActionReboot : public ActionGoDown {
public:
    ActionReboot(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void DoWork() override;
    void PostWork() override;

private:
    bool Bypassed() const { return noReboot_ && requestDebug_; }

    bool noReboot_ = false;
    bool requestDebug_ = false;
};

class ActionOff : public ActionGoDown {
public:
    ActionOff(wxEvtHandler* handler, int eventId);
    void DoWork() override;
    void PostWork() override;
};

// Suspends to RAM for "time" seconds: a wake timer brings the machine back
// and the after-work returns once it is awake. A request without a positive
// time is refused with status 1 and the machine stays up.
class ActionSleep : public ActionAnswerOnly {
public:
    ActionSleep(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void DoWork() override;
    void PostWork() override;
    bool Sleep();

private:
    long time_ = 0;
};

// Lets the controller mark a restart point; nothing happens on the machine.
class ActionCheckpoint : public ActionAnswerOnly {
public:
    ActionCheckpoint(wxEvtHandler* handler, int eventId);
};
