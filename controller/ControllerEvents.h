#pragma once
// The events the controller sends its owner: every state entered (processed at
// once, before the state's entry action runs) and the end of a run (posted;
// its id is a RunOutcome).

#include <wx/event.h>

class StateChangedEvent;
class ControllerDoneEvent;
class DialogExitEvent;
wxDECLARE_EVENT(StateChangedEventType, StateChangedEvent);
wxDECLARE_EVENT(ControllerDoneEventType, ControllerDoneEvent);
wxDECLARE_EVENT(DialogExitEventType, DialogExitEvent);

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

// Posted by a state's dialog to the controller when the dialog has ended
// (id ControllerEventId::DialogExit). An event of the controller's own rather
// than a menu command, so that the controller needs no GUI library.
class DialogExitEvent : public wxEvent {
public:
    explicit DialogExitEvent(int id = 0) : wxEvent(id, DialogExitEventType) {}
    wxEvent* Clone() const override { return new DialogExitEvent(*this); }
};
