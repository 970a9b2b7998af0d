/*
 * Switches the tray icon between the idle and running pictures and builds a new menu on each
 * request; its Stop item is enabled only while the last Update said running.
 */
#include "app/Taskbar.h"

#include "app/AppIds.h"

#include <wx/menu.h>

void Taskbar::Update(bool running, const wxString& tooltip)
{
    runningShown_ = running;
    SetIcon(running ? running_ : idle_, tooltip);
}

wxMenu* Taskbar::CreatePopupMenu()
{
    auto* menu = new wxMenu();
    menu->Append(AppId::TrayStop, "&Stop");
    menu->Enable(AppId::TrayStop, runningShown_);
    return menu;
}
