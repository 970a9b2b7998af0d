#include "controller/IState.h"

#include "controller/ControllerState.h"
#include "controller/IController.h"
#include "core/Utils.h"
#include "harness/MessageData.h"

#include <wx/filefn.h>
#include <wx/log.h>

IState::IState(IController* controller, const wxString& name, int id)
    : controller_(controller), name_(name), id_(id)
{
}

ControllerState& IState::State() const
{
    return *controller_->GetControllerState();
}

Aggregation& IState::Steps() const
{
    return *controller_->GetAggregation();
}

ResultsFile& IState::Results() const
{
    return *controller_->GetResultsFile();
}

void IState::Fail(int errorCode) const
{
    State().SetErrorCode(errorCode);
    State().SetErrorMessage(wxString());
}

bool IState::SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& name)
{
    const wxString source = ExpandEnvVars(sourceFolder + "/" + name);
    const wxString target = ExpandEnvVars(targetFolder + "/" + name);
    if (wxFileExists(source) && wxCopyFile(source, target, true))
        return true;
    wxLogVerbose("%s: unable to save file: %s", "IState::SaveFile", name);
    return false;
}
