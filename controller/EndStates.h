#pragma once
// The states that end or rescue a run. Error collects evidence of a failure,
// offers a retry from the last checkpoint for script errors and passes on to
// Done (or back to Running on a retry); Done finalises the result file and
// reports the run; Cancel reports a run the user cancelled, or one whose
// configuration check failed (with the reason that state recorded). Done and Cancel
// are final.

#include "controller/IState.h"

class ErrorState : public IState {
public:
    ErrorState(IController* controller, const wxString& name) : IState(controller, name, StateId::Error) {}

    int Enter() override;
    // The screen capture's answer.
    int ProcessMessage() override;
    // The retry prompt has ended.
    int DialogExit() override;
    void CloseDialog() override;
    void Leave() override;

    // Runs the error hook, then offers a retry or ends the run.
    int DoRetry();
    bool RequestScreenCapture();
    bool MakeErrorDirectory();
    // The project's "Errors" folder and this error's folder in it.
    wxString GetErrorsFolder() const;
    wxString GetErrorFolder() const;

private:
    int RetryFromCheckpoint();
    int RecordError();
    void SaveScreenCapture();

    wxString errorFolderName_;
    bool awaitingPrompt_ = false;  // the retry prompt is shown and its end not yet handled
    bool undecided_ = false;       // entered, and neither recorded the error nor retried yet
};

class DoneState : public IState {
public:
    DoneState(IController* controller, const wxString& name) : IState(controller, name, StateId::Done) {}
    int Enter() override;
};

class CancelState : public IState {
public:
    CancelState(IController* controller, const wxString& name) : IState(controller, name, StateId::Cancel) {}
    int Enter() override;
};
