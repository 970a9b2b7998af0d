#include "controller/NotebookPowerOff.h"

#include "controller/ControllerState.h"
#include "harness/SuspendPowerOff.h"

#include <wx/log.h>

void NotebookPowerOff::Announced(const wxDateTime& when, double level)
{
    note_ = Note{when, level};
}

wxString NotebookPowerOff::Record(ControllerState& state, const wxString& stateFile) const
{
    const char* where = "NotebookPowerOff::Record";
    // A local runner's state in its battery phase: the start after its
    // restart took it up and asked for no further resume, so that the next
    // start finds a run cut short.
    state.SetResume(false);
    state.SetExpectedDisconnect(false);
    if (!state.Save(stateFile))
        wxLogError("%s: failed to save controller state %s", where, stateFile);
    if (!note_) {
        return "The connection to the notebook closed in its battery phase, before the battery threshold: the "
               "notebook has powered off (its battery drained), or its server has ended";
    }
    suspendpoweroff::Note note;
    note.when = note_->when;
    note.level = note_->level;
    // Where the start after this machine's restart looks for it, as the
    // notebook's own start would.
    suspendpoweroff::Record(note.when, note.level);
    return suspendpoweroff::Describe(note) + ", before the battery threshold";
}
