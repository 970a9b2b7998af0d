#pragma once
// The notification-area icon of the main program: an idle and a running
// picture, the state of the run as tooltip, and a menu whose only item,
// "&Stop", stops a running run (command 0, handled by the application).

#include <wx/icon.h>
#include <wx/taskbar.h>

class Taskbar : public wxTaskBarIcon {
public:
    void SetIdleIcon(const wxIcon& icon) { idle_ = icon; }
    void SetRunningIcon(const wxIcon& icon) { running_ = icon; }
    // Shows the picture of the state and the tooltip.
    void Update(bool running, const wxString& tooltip);

protected:
    wxMenu* CreatePopupMenu() override;

private:
    wxIcon idle_;
    wxIcon running_;
    bool runningShown_ = false;
};
