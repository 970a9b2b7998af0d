/*
 * Builds the borderless, always-on-top HUD window: a logo and a title image, with a battery gauge
 * beside lines for version, iteration, estimates, project, scenario and status, sized to its
 * content at a fixed width. Showing it places it just above the top right corner of the first
 * display, and a timer moves it down one pixel a tick until it rests at the top edge. SlideOut
 * moves it back up the same way and then hides it. Each setter changes one control and repaints it
 * at once, but only while that control is on screen.
 */
#include "app/HUD.h"

#include "app/AppImages.h"
#include "app/BatteryIndicator.h"
#include "app/StaticTextClipped.h"
#include "core/NumberText.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "core/ui/IconResources.h"
#include "platform/Platform.h"
#include "platform/ToolkitFrameTiming.h"

#include <wx/display.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

const int kBorder = 1;
const int kGaugeGap = 6;
const int kWidth = 340;
const int kSlideMilliseconds = 1500;
// 0.8 of full opacity, which is 204 of 255 when the window can be made translucent.
const double kOpacity = 0.8;
const wxColour kBackground(98, 98, 98);

// Ids that tell the two timers apart; both send their events to this frame.
enum TimerId { kSlideInTimer = 0, kSlideOutTimer = 1 };

// The picture, or, when the installation lacks it, the text in its place
// (no text: an empty place).
wxWindow* ImageControl(wxWindow* parent, const wxString& path, const wxString& standIn)
{
    const wxBitmap bitmap = LoadOptionalBitmap(path);
    if (bitmap.IsOk())
        return new wxStaticBitmap(parent, wxID_ANY, bitmap);
    auto* text = new wxStaticText(parent, wxID_ANY, standIn);
    text->SetFont(wxFont(wxFontInfo(13).Bold()));
    return text;
}

wxStaticText* SmallText(wxWindow* parent, const wxString& label)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    wxFont font = parent->GetFont();
    font.SetPointSize(8);
    text->SetFont(font);
    return text;
}

}  // namespace

HUD::HUD(wxWindow* mainWindow)
    : wxFrame(mainWindow, wxID_ANY, "Tidewell 2014 HUD", wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxTRANSPARENT_WINDOW | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR, "frame"),
      slideIn_(this, kSlideInTimer), slideOut_(this, kSlideOutTimer)
{
    SetBackgroundColour(kBackground);
    SetForegroundColour(*wxWHITE);
    SetProductIcon(*this);

    imageFolder_ = LanguageImageFolder();
    logoPath_ = imageFolder_ + "/hud-logo.png";
    textImagePath_ = imageFolder_ + "/TW_HUD_text.png";
    overlapPath_ = imageFolder_ + "/hud-overlap.png";
    // Filled before any control is built, since the name lines and the small texts take their text
    // from labels_.
    SetLabels();

    logo_ = ImageControl(this, logoPath_, wxString());
    textImage_ = ImageControl(this, textImagePath_, GetProductName());

    auto* names = new wxBoxSizer(wxVERTICAL);
    names->Add(new wxStaticText(this, wxID_ANY, labels_[1]), 1, wxEXPAND | wxBOTTOM, kBorder);
    names->Add(new wxStaticText(this, wxID_ANY, labels_[2]), 1, wxEXPAND | wxBOTTOM, kBorder);
    names->Add(new wxStaticText(this, wxID_ANY, labels_[4]), 1, wxEXPAND);
    project_ = new wxStaticTextClipped(this, wxString());
    scenario_ = new wxStaticTextClipped(this, wxString());
    status_ = new wxStaticTextClipped(this, wxString());
    auto* values = new wxBoxSizer(wxVERTICAL);
    values->Add(project_, 1, wxEXPAND | wxRIGHT | wxBOTTOM, kBorder);
    values->Add(scenario_, 1, wxEXPAND | wxRIGHT | wxBOTTOM, kBorder);
    values->Add(status_, 1, wxEXPAND);
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(names, 0, wxEXPAND | wxRIGHT, 4);
    rows->Add(values, 1, wxEXPAND);

    gauge_ = new wxCustomBatteryIndciator(this);
    iteration_ = SmallText(this, "Unknown");
    performance_ = SmallText(this, labels_[6] + "-");
    battery_ = SmallText(this, labels_[7] + "-");

    auto* versionLine = new wxBoxSizer(wxHORIZONTAL);
    versionLine->Add(SmallText(this, labels_[3]));
    versionLine->AddSpacer(8);
    versionLine->Add(SmallText(this, wxString::Format("%s            ", GetVersionString())));
    versionLine->AddSpacer(5);
    versionLine->Add(SmallText(this, labels_[5]));
    versionLine->AddSpacer(2);
    versionLine->Add(iteration_);
    auto* estimateLine = new wxBoxSizer(wxHORIZONTAL);
    estimateLine->Add(performance_);
    estimateLine->AddSpacer(40);
    estimateLine->Add(battery_);
    auto* details = new wxBoxSizer(wxVERTICAL);
    details->Add(versionLine);
    details->Add(estimateLine);
    details->Add(rows, 0, wxEXPAND);
    details->AddSpacer(2);

    auto* gaugeRow = new wxBoxSizer(wxHORIZONTAL);
    gaugeRow->AddSpacer(2);
    // Room between the gauge and the lines beside it, so that they never touch.
    gaugeRow->Add(gauge_, 0, wxBOTTOM, kBorder);
    gaugeRow->AddSpacer(kGaugeGap);
    gaugeRow->Add(details, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->AddSpacer(2);
    right->Add(textImage_, 1, wxLEFT, 8);
    right->Add(gaugeRow, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->AddSpacer(6);
    top->Add(logo_, 0, wxTOP | wxBOTTOM, 7);
    top->AddSpacer(1);
    top->Add(right, 1, wxEXPAND);

    SetSizer(top);
    // The height is whatever the sizer needs, and both size hints pin the window to 340 pixels
    // wide by that height.
    const int height = top->GetMinSize().GetHeight();
    SetSizeHints(wxSize(kWidth, height), wxSize(kWidth, height));
    SetSize(kWidth, height);
    Layout();

    // Translucent only where the platform supports it; elsewhere the HUD stays opaque.
    if (CanSetTransparent())
        SetTransparent(static_cast<wxByte>(kOpacity * 255));
    SetShape();

    Bind(wxEVT_TIMER, &HUD::OnSlideInTimer, this, kSlideInTimer);
    Bind(wxEVT_TIMER, &HUD::OnSlideOutTimer, this, kSlideOutTimer);
}

void HUD::SetLabels()
{
    labels_[1] = TextInUiLanguage("Project:", "Projekt:", "项目: ");
    labels_[2] = TextInUiLanguage("Scenario:", "Szenario:", "场景:");
    labels_[3] = TextInUiLanguage("Version:", "Version:", "版本:");
    labels_[4] = TextInUiLanguage("Status:", "Status:", "状态:");
    labels_[5] = TextInUiLanguage("Iteration:", "Iteration:", "迭代:");
    labels_[6] = TextInUiLanguage("Est Perf:  ", "Leistung: ", "估算的性能:  ");
    labels_[7] = TextInUiLanguage("Est Battery: ", "Batterie: ", "估算的电池电力: ");
    labels_[8] = TextInUiLanguage(" (debug)", " (d)", " (调试)");
}

void HUD::SetShape()
{
    const wxBitmap overlap = LoadOptionalBitmap(overlapPath_);
    if (overlap.IsOk())
        wxFrame::SetShape(wxRegion(overlap, *wxBLACK, 0));
}

bool HUD::Show(bool show)
{
    // Hiding is immediate; only showing animates.
    if (!show)
        return wxFrame::Show(false);
    // A slide-out in progress is cancelled, so its last tick cannot hide the window that is being
    // shown.
    if (slideOut_.IsRunning())
        slideOut_.Stop();
    if (!IsShown()) {
        const int height = GetSize().GetHeight();
        // One pixel per tick over 1.5 seconds: a 60-pixel window ticks every 25 ms, 60 ticks in
        // all.
        tickInterval_ = kSlideMilliseconds / height;
        // Starts just above the top edge of the first display, flush with its right side.
        const wxRect screen = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
        left_ = screen.GetWidth() - GetSize().GetWidth();
        top_ = -height;
        Move(left_, top_);
        slideIn_.Start(tickInterval_);
    }
    const bool changed = wxFrame::Show(true);
    platform::StopFrameTiming(GetHandle());
    return changed;
}

void HUD::SlideOut()
{
    // A slide-in still running is stopped, so the two timers never move the window against each
    // other.
    if (slideIn_.IsRunning())
        slideIn_.Stop();
    // A hidden HUD needs no slide.
    if (IsShown()) {
        tickInterval_ = kSlideMilliseconds / GetSize().GetHeight();
        slideOut_.Start(tickInterval_);
    }
}

void HUD::OnSlideInTimer(wxTimerEvent&)
{
    // top_ climbs from -height to 0 one pixel a tick; at 0 the timer stops.
    if (top_ != 0) {
        Move(left_, ++top_);
        Repaint(this);
        return;
    }
    slideIn_.Stop();
    tickInterval_ = 0;
}

void HUD::OnSlideOutTimer(wxTimerEvent&)
{
    // Moves up until the bottom edge reaches the screen's top, where top_ equals -height, and then
    // hides.
    if (top_ + GetSize().GetHeight() != 0) {
        Move(left_, --top_);
        Repaint(this);
        return;
    }
    slideOut_.Stop();
    tickInterval_ = 0;
    wxFrame::Show(false);
}

void HUD::Repaint(wxWindow* window)
{
    // Away from the screen there is nothing to draw; showing draws it anew.
    if (!window->IsShownOnScreen())
        return;
    // Update paints at once instead of waiting for the event loop, so the change shows before the
    // caller goes on.
    window->Refresh();
    window->Update();
}

void HUD::SetProject(const wxString& text)
{
    project_->SetLabel(text);
    Repaint(project_);
}

void HUD::SetStatus(const wxString& text)
{
    status_->SetLabel(text);
    Repaint(status_);
}

void HUD::SetScenario(const wxString& text)
{
    wxString shown = text;
    // Only these two English names are translated; any other scenario is shown as given.
    if (text == "Office Productivity")
        shown = TextInUiLanguage("Office Productivity", "Büro-Software", "办公效率");
    else if (text == "Media Creation")
        shown = TextInUiLanguage("Media Creation", "Medienerstellung", "媒体制作");
    scenario_->SetLabel(shown);
    Repaint(scenario_);
}

void HUD::SetIteration(int current, int count, bool debug, bool continuous)
{
    // For example current 3 of count 10 shows "3/10", or "3" in continuous mode; debug adds the
    // suffix, as "3/10 (debug)" in English.
    wxString text = continuous ? wxString::Format("%d", current) : wxString::Format("%d/%d", current, count);
    if (debug)
        text << labels_[8];
    // Every status of the run comes with the iteration, most of them with the
    // same one: a repaint costs round trips to the display.
    if (text == iteration_->GetLabel())
        return;
    iteration_->SetLabel(text);
    Repaint(iteration_);
}

namespace {

wxString EstimateText(const wxString& label, double value)
{
    // -1 shows as a dash, the same text the lines carry from construction.
    return label + (value == -1.0 ? wxString("-") : numbertext::Fixed(value, 0));
}

}  // namespace

void HUD::SetEstimatedPerformance(double value)
{
    performance_->SetLabel(EstimateText(labels_[6], value));
    Repaint(performance_);
}

void HUD::SetEstimatedBattery(double value)
{
    battery_->SetLabel(EstimateText(labels_[7], value));
    Repaint(battery_);
}

void HUD::SetBattery(double fraction, bool plugged)
{
    // The gauge itself decides whether the change is worth a repaint.
    gauge_->SetBattery(fraction, plugged);
}

wxString HUD::GetShownText(Field field) const
{
    switch (field) {
    case kProject:
        // The qualified call reads the label kept by the wxStaticText base, bypassing any GetLabel
        // override the clipped class has.
        return project_->wxStaticText::GetLabel();
    case kScenario:
        return scenario_->wxStaticText::GetLabel();
    case kStatus:
        return status_->wxStaticText::GetLabel();
    case kIteration:
        return iteration_->GetLabel();
    case kPerformance:
        return performance_->GetLabel();
    case kBattery:
        return battery_->GetLabel();
    }
    // Reached only for a value outside the named fields.
    return wxString();
}
