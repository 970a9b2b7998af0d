#include "app/HUD.h"

#include "core/NumberText.h"

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

const char* const kLabels[] = {"Project: ", "Scenario: ", "Iteration: ", "Status: ",
                               "Estimated Performance: ", "Estimated Battery Life: ", "Battery: "};

wxString Estimate(double value)
{
    return value == -1.0 ? wxString("-") : numbertext::Fixed(value, 0);
}

}  // namespace

HUD::HUD(wxWindow* mainWindow)
    : wxFrame(mainWindow, wxID_ANY, "HUD", wxDefaultPosition, wxDefaultSize,
              wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_SIMPLE)
{
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int line = 0; line < kLines; ++line) {
        lines_[line] = new wxStaticText(panel, wxID_ANY, kLabels[line], wxDefaultPosition, wxSize(320, -1),
                                        wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        column->Add(lines_[line], 0, wxLEFT | wxRIGHT | wxTOP, 4);
    }
    column->AddSpacer(4);
    panel->SetSizer(column);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);
}

bool HUD::Show(bool show)
{
    if (show) {
        const wxRect screen = wxDisplay(static_cast<unsigned>(0)).GetClientArea();
        Move(screen.GetRight() - GetSize().GetWidth(), screen.GetTop());
    }
    return wxFrame::Show(show);
}

void HUD::SlideOut()
{
    Hide();
}

void HUD::SetLine(Line line, const wxString& text)
{
    const wxString label = kLabels[line] + text;
    if (lines_[line]->GetLabel() != label)
        lines_[line]->SetLabel(label);
}

wxString HUD::GetLine(int index) const
{
    return index >= 0 && index < kLines ? lines_[index]->GetLabel() : wxString();
}

void HUD::SetProject(const wxString& text)
{
    SetLine(kProject, text);
}

void HUD::SetStatus(const wxString& text)
{
    SetLine(kStatus, text);
}

void HUD::SetScenario(const wxString& text)
{
    SetLine(kScenario, text);
}

void HUD::SetIteration(int current, int count, bool debug, bool continuous)
{
    wxString text = continuous ? wxString::Format("%d", current) : wxString::Format("%d/%d", current, count);
    if (debug)
        text << " (debug)";
    SetLine(kIteration, text);
}

void HUD::SetEstimatedPerformance(double value)
{
    SetLine(kPerformance, Estimate(value));
}

void HUD::SetEstimatedBattery(double value)
{
    SetLine(kBattery, Estimate(value));
}

void HUD::SetBattery(double fraction, bool plugged)
{
    const double charge = std::clamp(fraction, 0.0, 1.0);
    SetLine(kCharge, numbertext::Fixed(charge * 100.0, 0) + " %" + (plugged ? " (plugged in)" : ""));
}
