/*
 * Builds a small tool frame that stays on top and has a message and a stop button in the UI
 * language. It places the frame at the bottom right of the first display's client area and turns a
 * click on the button into a queued StopMenu command for the application.
 */
#include "app/StopWindow.h"

#include "app/AppIds.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "core/ui/IconResources.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// No close box: leaving the window would leave no way to stop the run.
constexpr long kStyle = wxCAPTION | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW;
constexpr int kMargin = 12;
// Room kept free at the screen's edge, for a panel of the desktop.
constexpr int kScreenMargin = 48;

}  // namespace

StopWindow::StopWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, GetProductName(), wxDefaultPosition, wxDefaultSize, kStyle, "StopWindow")
{
    SetProductIcon(*this);
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(panel, wxID_ANY,
                                  TextInUiLanguage("A test is running on this notebook.",
                                                   "Auf diesem Notebook läuft ein Test.", "此笔记本电脑正在运行测试。"));
    sizer->Add(text, 0, wxALL, kMargin);
    stop_ = new wxButton(panel, wxID_ANY, TextInUiLanguage("Stop the test", "Test beenden", "停止测试"));
    sizer->Add(stop_, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
    panel->SetSizer(sizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    // The frame is fitted to its content before GetSize, so the placement below uses its final
    // size.
    SetSizerAndFit(outer);

    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxSize size = GetSize();
    // With a client area whose right edge is 1919 and bottom 1039, a 300×100 frame lands at 1919 −
    // 300 − 12 = 1607 and 1039 − 100 − 48 = 891.
    Move(screen.GetRight() - size.GetWidth() - kMargin, screen.GetBottom() - size.GetHeight() - kScreenMargin);
    stop_->Bind(wxEVT_BUTTON, &StopWindow::OnStop, this);
}

void StopWindow::OnStop(wxCommandEvent&)
{
    // The application's own handler for this command does the stopping; the queued event is taken
    // over by wx.
    wxTheApp->QueueEvent(new wxCommandEvent(wxEVT_MENU, AppId::StopMenu));
}
