#pragma once
// One state of the controller. Every operation returns the key of the state
// to go to next (StateKey), StateKey::Stay to remain.

#include "controller/ControllerIds.h"

#include <wx/string.h>

class Aggregation;
class ControllerState;
class IController;
class MessageData;
class ResultsFile;

class IState {
public:
    IState(IController* controller, const wxString& name, int id);
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    const wxString& GetName() const { return name_; }
    int GetId() const { return id_; }

    virtual int Enter() { return StateKey::Stay; }
    // A response has arrived; it is the controller state's last response.
    virtual int ProcessMessage() { return StateKey::Stay; }
    // The state's timer has run out.
    virtual int ProcessTimer() { return StateKey::Stay; }
    // The state's dialog has ended.
    virtual int DialogExit() { return StateKey::Stay; }
    // The run is being stopped: end or remove the state's dialog.
    virtual void CloseDialog() {}
    // The state is being left, or the run has ended: stops the state's
    // timers and ends its dialog without acting on it.
    virtual void Leave() {}

    // Copies folder/name onto target/name (environment references expanded),
    // overwriting; false with a log line when the copy fails.
    bool SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& name);

protected:
    IController& Controller() const { return *controller_; }
    ControllerState& State() const;
    Aggregation& Steps() const;
    ResultsFile& Results() const;
    // Sets the controller state's error code and clears its message (the
    // Error state then fills in the code's text).
    void Fail(int errorCode) const;
    // The answer's "status" into `status`. An answer without one, or with
    // one that is not a whole number, is no answer the run can go on from:
    // false, the run fails with 2004 and its message says what was wrong.
    bool ReadStatus(const MessageData& response, int& status, const char* where) const;

private:
    IController* controller_;
    wxString name_;
    int id_;
};
