#pragma once
// The end of a remote run's battery phase that the notebook's power off cut
// short before its battery threshold: at a suspend announcement with the
// battery nearly spent (its harness says so first), or with the battery
// drained (the link simply goes). A local run ends there as its runner dies
// with the notebook, and the next start records the run as cut short, with
// its readings and the battery life to the last of them. The controller on
// the second machine leaves the same behind: its state as a local runner's
// is at that moment, and the harness's note of the power off, so that the
// start after this machine's restart records the same result.

#include <wx/datetime.h>
#include <wx/string.h>

#include <optional>

class ControllerState;

class NotebookPowerOff {
public:
    // The harness powers the notebook off at a suspend announcement, with
    // the battery at `level` (0 to 1).
    void Announced(const wxDateTime& when, double level);
    bool IsAnnounced() const { return note_.has_value(); }

    // Saves the state to `stateFile` with its readings and no resume asked
    // for, and the note of the power off when the harness gave one; returns
    // what ended the battery phase, for the log.
    wxString Record(ControllerState& state, const wxString& stateFile) const;

private:
    struct Note {
        wxDateTime when;
        double level = 0.0;
    };
    std::optional<Note> note_;
};
