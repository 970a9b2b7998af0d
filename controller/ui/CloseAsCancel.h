#pragma once
// The prompts' windows outlive a close by the window manager: the state that
// shows one decides when it is destroyed, so a close only hides it and counts
// as the user's Cancel.

#include <wx/event.h>
#include <wx/window.h>

// Vetoes a close that may be vetoed and hides the window; true when it did,
// so that the caller ends the prompt as cancelled. A close that cannot be
// vetoed (the program ends) goes on.
inline bool HideOnClose(wxWindow& window, wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return false;
    }
    event.Veto();
    window.Hide();
    return true;
}
