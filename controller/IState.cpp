/*
 * Gives states access to the controller's state, steps and results through the controller's
 * pointers, plus helpers for failing the run, reading a response's status and copying files. The
 * accessors dereference without a check, so the controller must hold each object before a state
 * uses them.
 */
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

bool IState::ReadStatus(const MessageData& response, int& status, const char* where) const
{
    // A script's exit status may come as an unsigned 32-bit number
    // (0xC0000005): taken as the signed code it stands for.
    long value = 0;
    // Example: 0xC0000005 read as the long 3221225477 becomes -1073741819 after the cast to int.
    if (response.GetLong("status", value)) {
        status = static_cast<int>(value);
        return true;
    }
    wxString text;
    // A status that is present but not numeric is quoted, so the log and the error message show
    // what arrived.
    const wxString problem =
        response.GetString("status", text)
            ? wxString::Format("the harness's answer of type %d carries the status \"%s\", not a number",
                               response.GetType(), text)
            : wxString::Format("the harness's answer of type %d carries no status", response.GetType());
    wxLogError("%s: %s", where, problem);
    // "Invalid response message", with what was wrong with it.
    constexpr int kInvalidResponse = 2004;
    State().SetErrorCode(kInvalidResponse);
    State().SetErrorMessage("Invalid response message: " + problem);
    return false;
}

bool IState::SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& name)
{
    const wxString source = ExpandEnvVars(sourceFolder + "/" + name);
    const wxString target = ExpandEnvVars(targetFolder + "/" + name);
    // The copy is attempted only when the source exists, and it replaces a file of the same name
    // in the target folder.
    if (wxFileExists(source) && wxCopyFile(source, target, true))
        return true;
    // Only a verbose line is logged, so a failed copy does not appear as an error in the log.
    wxLogVerbose("%s: unable to save file: %s", "IState::SaveFile", name);
    return false;
}
