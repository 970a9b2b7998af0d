#pragma once
// The battery phase and the configuration check are not part of this build
// of the controller yet. Their keys lead here so that a run that reaches
// them ends with a clear error (2011) instead of going astray.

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

class BatteryState : public UnavailableState {
public:
    BatteryState(IController* controller, const wxString& name)
        : UnavailableState(controller, name, StateId::Battery, "the battery phase")
    {
    }
};

class VerifyConfigState : public UnavailableState {
public:
    VerifyConfigState(IController* controller, const wxString& name)
        : UnavailableState(controller, name, StateId::VerifyConfig, "the configuration check")
    {
    }
};
