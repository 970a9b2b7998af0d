#pragma once
// The configuration check is not part of this build of the controller yet.
// Its key leads here so that a run that reaches it ends with a clear error
// (2011) instead of going astray.

#include "controller/IState.h"

class UnavailableState : public IState {
public:
    // `what` names the missing phase in the error line.
    UnavailableState(IController* controller, const wxString& name, int id, const wxString& what)
        : IState(controller, name, id), what_(what)
    {
    }
    int Enter() override;

private:
    wxString what_;
};

class VerifyConfigState : public UnavailableState {
public:
    VerifyConfigState(IController* controller, const wxString& name)
        : UnavailableState(controller, name, StateId::VerifyConfig, "the configuration check")
    {
    }
};
