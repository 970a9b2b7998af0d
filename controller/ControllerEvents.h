#pragma once
// The events the controller sends its owner: every state entered (processed at
// once, before the state's entry action runs) and the end of a run (posted;
// its id is a RunOutcome).

#include <wx/event.h>

class StateChangedEvent;
class ControllerDoneEvent;
wxDECLARE_EVENT(StateChangedEventType, StateChangedEvent);
wxDECLARE_EVENT(ControllerDoneEventType, ControllerDoneEvent);

class StateChangedEvent : public wxEvent {
public:
    explicit StateChangedEvent(int state = 0) : wxEvent(0, StateChangedEventType), state_(state) {}
    wxEvent* Clone() const override { return new StateChangedEvent(*this); }
    // The id of the state just entered (StateId).
    int GetState() const { return state_; }

private:
    int state_;
};

class ControllerDoneEvent : public wxEvent {
public:
    explicit ControllerDoneEvent(int outcome = 0) : wxEvent(outcome, ControllerDoneEventType) {}
    wxEvent* Clone() const override { return new ControllerDoneEvent(*this); }
};
