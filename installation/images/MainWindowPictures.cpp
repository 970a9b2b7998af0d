// The main window: its background with the title band, the content card and
// the run-steps card, its outline, the tab column, and the buttons.

#include "installation/images/Glyphs.h"
#include "installation/images/ImageCatalogue.h"
#include "installation/images/Logo.h"
#include "installation/images/MainWindowLayout.h"
#include "installation/images/Palette.h"
#include "installation/images/Pictures.h"
#include "installation/images/Shapes.h"

#include <iterator>

namespace images {

namespace {

using namespace palette;
namespace layout = mainwindow;

// Converts an integer layout Rect to a double Box shifted by (dx, dy). Passing the content panel's
// origin turns panel coordinates into window ones: kProjectField becomes (30, 153, 425, 18).
Box BoxOf(const layout::Rect& rect, double dx = 0, double dy = 0)
{
    return {rect.x + dx, rect.y + dy, static_cast<double>(rect.width), static_cast<double>(rect.height)};
}

// The title band's colour stays flat from here to the right edge, so the exit
// button can carry it as its own background.
constexpr double kBandGradientEnd = 620;

void TitleBand(wxGraphicsContext& gc, Typesetter& type, const Texts& texts)
{
    const double band = layout::kTitleBandHeight;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kNavyLight));
    // The whole band is painted flat first. The gradient ends on the same kNavyLight, so it meets
    // the flat part at x=620 without a seam.
    gc.DrawRectangle(0, 0, layout::kWindow.width, band);
    Gradient(gc, {0, 0, kBandGradientEnd, band}, 0, kNavy, kNavyLight);
    // The wave fills y 79 to 87 with 4 periods. The 3 px teal stripe drawn next (y 85 to 88)
    // covers the wave's lowest part.
    TideLine(gc, {0, band - 9, static_cast<double>(layout::kWindow.width), 8}, 4, WithAlpha(kTealBright, 150), 2);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kTeal));
    gc.DrawRectangle(0, band - 3, layout::kWindow.width, 3);

    // The 60 px mark at y=13 ends at y=73, inside the 88 px band.
    DrawProductMark(gc, 24, 13, 60);
    type.Line("Tidewell 2014", {98, 12, 400, 36}, {24, true, *wxWHITE});
    type.Line(texts.tagline, {100, 50, 420, 22}, {11, false, kOnNavy});
}

// The window sets the captions; the card gives the borderless project field
// its frame and separates the field, the scenarios and the options.
void ContentCard(wxGraphicsContext& gc, Typesetter& type, const Texts& texts)
{
    namespace content = layout::content;
    const Box card = BoxOf(layout::kContentPanel);
    // The shadow is drawn first so the card covers its inner part and only the rim shows.
    Shadow(gc, card, 10);
    Card(gc, card, 10, kCard, kLine);
    const double x = card.x, y = card.y;

    const Box field = BoxOf(content::kProjectField, x, y);
    // The frame is 4 px larger than the field on every side, for example (26, 149, 433, 26).
    const Box frame{field.x - 4, field.y - 4, field.width + 8, field.height + 8};
    Card(gc, frame, 5, kCard, kLine);
    // A 2 px teal strip lies along the frame's bottom edge.
    FillRoundedRect(gc, {frame.x, frame.y + frame.height - 2, frame.width, 2}, 1, kTeal);

    UsePen(gc, wxGraphicsPenInfo(kSurface).Width(2));
    const double scenariosTop = y + content::kFirstScenarioButton.y;
    const double optionsTop = y + content::kConditioningCheckBox.y;
    // The divider sits midway between the frame's bottom (175) and the first scenario row (210),
    // raised 6 px: 192.5 - 6 = 186.5.
    gc.StrokeLine(x + 10, (frame.y + frame.height + scenariosTop) / 2 - 6, card.x + card.width - 10,
                  (frame.y + frame.height + scenariosTop) / 2 - 6);
    // The second divider is 10 px above the check boxes, at 125 + 194 - 10 = 309.
    gc.StrokeLine(x + 10, optionsTop - 10, card.x + card.width - 10, optionsTop - 10);

    const Box start = BoxOf(content::kStartButton, x, y);
    // The note runs from 10 px inside the card to 20 px left of the start button, and its box has
    // the button's height. With a start x of 315 the box is x 30 to 295.
    type.CentredParagraph(texts.restartNote, {x + 10, start.y, start.x - x - 30, start.height}, {8.5, false, kMuted, 7});
}

void RunStepsCard(wxGraphicsContext& gc, Typesetter& type, const Texts& texts)
{
    const Box card = BoxOf(layout::kRunStepsCard);
    Shadow(gc, card, 10);
    Card(gc, card, 10, kCard, kLine);
    type.Line(texts.runSteps, {card.x + 16, card.y + 10, card.width - 32, 26}, {12, true, kInk});

    const GlyphNote steps[] = {{Glyph::Plug, texts.preparation, texts.preparationNote, kTeal},
                          {Glyph::Battery, texts.batteryPhase, texts.batteryPhaseNote, kAmber},
                          {Glyph::Seal, texts.result, texts.resultNote, kNavyLight}};
    // The three steps are 72 px apart from 50 px below the card top, each with a 30 px round
    // badge.
    const double top = card.y + 50, step = 72, badge = 30;
    UsePen(gc, wxGraphicsPenInfo(kLine).Width(2).Style(wxPENSTYLE_SHORT_DASH));
    // The dashed connector runs down the badges' centre line, from the first badge's bottom to the
    // third badge's top. It is drawn before the badges so they cover its ends.
    gc.StrokeLine(card.x + 16 + badge / 2, top + badge, card.x + 16 + badge / 2, top + 2 * step);
    // The loop count 3 must match the length of steps.
    for (int i = 0; i < 3; ++i) {
        const double y = top + step * i;
        const double bx = card.x + 16;
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(steps[i].colour));
        gc.DrawEllipse(bx, y, badge, badge);
        // The glyph is inset 6 px, which leaves it 18 px inside the 30 px badge.
        DrawGlyph(gc, steps[i].glyph, bx + 6, y + 6, badge - 12, *wxWHITE);
        // The text column starts 10 px right of the badge and stops 12 px before the card's edge:
        // tx = 796 and tw = 212.
        const double tx = bx + badge + 10, tw = card.x + card.width - 12 - tx;
        type.Line(steps[i].title, {tx, y, tw, 18}, {10, true, kInk});
        type.Paragraph(steps[i].note, {tx, y + 20, tw, 44}, {8.5, false, kMuted, 7});
    }
}

void Footer(wxGraphicsContext& gc, Typesetter& type, const Texts& texts)
{
    // The footer rule sits 12 px under the content panel: 397 + 12 = 409.
    const double y = layout::kContentPanel.Bottom() + 12;
    UsePen(gc, wxGraphicsPenInfo(kLine).Width(1));
    gc.StrokeLine(20, y, layout::kWindow.width - 20, y);
    DrawMakerMark(gc, {24, y + 9, 200, 16}, kMuted, kNavyLight);
    // The hint is right-aligned in the box from x 500 to 1020.
    type.Line(texts.helpHint, {500, y + 6, layout::kWindow.width - 520.0, 22}, {9, false, kMuted}, Align::Right);
}

void Background(Canvas& canvas, Language language)
{
    wxGraphicsContext& gc = canvas.Gc();
    Typesetter type(gc, language);
    const Texts& texts = TextsOf(language);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kSurface));
    // The surface fill comes first because each section below draws over it. The Typesetter and
    // texts are made once and shared by all four sections.
    gc.DrawRectangle(0, 0, canvas.Width(), canvas.Height());
    TitleBand(gc, type, texts);
    ContentCard(gc, type, texts);
    RunStepsCard(gc, type, texts);
    Footer(gc, type, texts);
}

// Black where the window is, white where the desktop shows through; no
// smoothing, so the shape has no half-white edge pixels.
void Outline(Canvas& canvas, Language)
{
    wxGraphicsContext& gc = canvas.Gc();
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(0, 0, canvas.Width(), canvas.Height());
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawRoundedRectangle(0, 0, canvas.Width(), canvas.Height(), layout::kCornerRadius);
}

enum class State { Normal, Hover, Pressed, Disabled };

struct StateColours {
    wxColour fill, border, chip, glyph, title, note;
};

// Any state not listed, Normal included, gets the white-card colours. Pressed inverts them: a teal
// fill with white title text.
StateColours ColoursOf(State state)
{
    switch (state) {
    case State::Hover:
        return {kTealTint, kTeal, kTeal, *wxWHITE, kInk, kMuted};
    case State::Pressed:
        return {kTeal, kTealDark, *wxWHITE, kTealDark, *wxWHITE, wxColour(226, 246, 242)};
    case State::Disabled:
        return {kDisabledFill, kLine, wxColour(220, 225, 230), kDisabledInk, kDisabledInk, kDisabledInk};
    default:
        return {kCard, kLine, kTealTint, kTealDark, kInk, kMuted};
    }
}

// The member pointers choose which Texts fields to show. The lambda captures them by value and
// looks the strings up at draw time, so one drawer serves every language. The chip, title and note
// are laid out around the vertical centre h/2.
Drawer Tab(Glyph glyph, const wxString Texts::*title, const wxString Texts::*note, State state)
{
    return [=](Canvas& canvas, Language language) {
        wxGraphicsContext& gc = canvas.Gc();
        Typesetter type(gc, language);
        const Texts& texts = TextsOf(language);
        const StateColours c = ColoursOf(state);
        const double w = canvas.Width(), h = canvas.Height();
        Card(gc, {0, 0, w, h}, 10, c.fill, c.border);
        FillRoundedRect(gc, {10, h / 2 - 18, 36, 36}, 8, c.chip);
        DrawGlyph(gc, glyph, 18, h / 2 - 10, 20, c.glyph);
        // The title box stops 80 px before the edge and the note box 66 px before it, which leaves
        // room for the arrow drawn below.
        type.Line(texts.*title, {56, h / 2 - 21, w - 80, 22}, {11, true, c.title});
        type.Line(texts.*note, {56, h / 2 + 2, w - 66, 18}, {8, false, c.note, 6.5});
        // The arrow is left off only for Disabled.
        if (state != State::Disabled) {
            UsePen(gc, wxGraphicsPenInfo(c.note).Width(2).Cap(wxCAP_ROUND));
            gc.StrokeLine(w - 18, h / 2 - 10, w - 13, h / 2 - 5);
            gc.StrokeLine(w - 13, h / 2 - 5, w - 18, h / 2);
        }
    };
}

Drawer StartButton(bool pressed)
{
    return [=](Canvas& canvas, Language language) {
        wxGraphicsContext& gc = canvas.Gc();
        Typesetter type(gc, language);
        const double w = canvas.Width(), h = canvas.Height();
        // When pressed, the gradient collapses to one colour and the bottom shade is dropped.
        if (pressed)
            Gradient(gc, {0, 0, w, h}, 8, kTealDark, kTealDark, true);
        else
            Gradient(gc, {0, 0, w, h}, 8, kTealBright, kTeal, true);
        if (!pressed)
            FillRoundedRect(gc, {1, h - 3, w - 2, 2}, 1, WithAlpha(kTealDark, 160));
        // The glyph and label move 1 px right and down when pressed, so the button looks pushed
        // in.
        const double offset = pressed ? 1 : 0;
        DrawGlyph(gc, Glyph::Play, w - 32 + offset, 11 + offset, 14, *wxWHITE);
        // The label box ends at w-38, just before the play glyph at w-32.
        type.Line(TextsOf(language).start, {14 + offset, offset, w - 52, h}, {12, true, *wxWHITE}, Align::Centre);
    };
}

Drawer CheckBox(bool checked)
{
    return [=](Canvas& canvas, Language) {
        wxGraphicsContext& gc = canvas.Gc();
        // The canvas width serves as the side in both directions, so a non-square canvas would
        // still get a square box.
        const double s = canvas.Width();
        if (checked) {
            FillRoundedRect(gc, {1, 1, s - 2, s - 2}, 4, kTeal);
            DrawGlyph(gc, Glyph::Check, 3, 3, s - 6, *wxWHITE);
        } else {
            // An unchecked box is a white card with a grey border.
            Card(gc, {1, 1, s - 2, s - 2}, 4, kCard, wxColour(150, 162, 174));
        }
    };
}

// Over the title band's flat colour, so the button looks the same however it
// is put on the window.
void ExitButton(Canvas& canvas, Language)
{
    wxGraphicsContext& gc = canvas.Gc();
    const double s = canvas.Width();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kNavyLight));
    // The full square is filled with the band colour first, so the translucent ring and its fill
    // blend with the same colour the window shows.
    gc.DrawRectangle(0, 0, s, s);
    gc.SetBrush(wxBrush(WithAlpha(*wxWHITE, 28)));
    UsePen(gc, wxGraphicsPenInfo(WithAlpha(*wxWHITE, 150)).Width(1.5));
    // The ring is inset 4 px, and the cross takes up the middle 44% of the side.
    gc.DrawEllipse(4, 4, s - 8, s - 8);
    DrawGlyph(gc, Glyph::Cross, s * 0.28, s * 0.28, s * 0.44, *wxWHITE);
}

Drawer ScenarioButton(Glyph glyph, const wxString Texts::*name, State state)
{
    return [=](Canvas& canvas, Language language) {
        wxGraphicsContext& gc = canvas.Gc();
        Typesetter type(gc, language);
        const StateColours c = ColoursOf(state);
        const double w = canvas.Width(), h = canvas.Height();
        Card(gc, {0, 0, w, h}, 9, c.fill, c.border);
        if (state == State::Hover)
            Card(gc, {1, 1, w - 2, h - 2}, 8, c.fill, c.border);
        FillRoundedRect(gc, {7, (h - 30) / 2, 30, 30}, 7, c.chip);
        DrawGlyph(gc, glyph, 12, (h - 20) / 2, 20, c.glyph);
        // The name's box ends 18 px before the right edge, which keeps it clear of the check badge
        // drawn when pressed.
        type.CentredParagraph(TextsOf(language).*name, {44, 3, w - 62, h - 6}, {9.5, true, c.title, 7.5});
        if (state == State::Pressed) {
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(*wxWHITE_BRUSH);
            gc.DrawEllipse(w - 17, 4, 13, 13);
            DrawGlyph(gc, Glyph::Check, w - 15.5, 5.5, 10, kTealDark);
        }
    };
}

}  // namespace

// Every drawer is stored under its file path below "Images". Assigning into the map replaces any
// drawer already stored under the same path.
void AddMainWindowPictures(Drawers& drawers)
{
    drawers["backgrounds/TW_background.png"] = Background;
    drawers["backgrounds/background-crop.png"] = Outline;

    struct TabKind {
        const char* name;
        Glyph glyph;
        const wxString Texts::*title;
        const wxString Texts::*note;
        bool canBeDisabled;
    };
    // Only the settings tab is ever disabled (when the run may not change the
    // notebook's settings).
    const TabKind tabs[] = {{"config", Glyph::Gear, &Texts::settings, &Texts::settingsNote, true},
                            {"results", Glyph::Chart, &Texts::results, &Texts::resultsNote, false},
                            {"help", Glyph::Question, &Texts::help, &Texts::helpNote, false},
                            {"about", Glyph::Info, &Texts::about, &Texts::aboutNote, false},
                            {"exit", Glyph::Power, &Texts::exit, &Texts::exitNote, false}};
    for (const TabKind& tab : tabs) {
        // The keys look like "tabs/config-normal-v0.png". The Pressed state is saved as
        // "activate", and only config also gets "-disable-v0.png".
        const std::string base = std::string("tabs/") + tab.name;
        drawers[base + "-normal-v0.png"] = Tab(tab.glyph, tab.title, tab.note, State::Normal);
        drawers[base + "-hover-v0.png"] = Tab(tab.glyph, tab.title, tab.note, State::Hover);
        drawers[base + "-activate-v0.png"] = Tab(tab.glyph, tab.title, tab.note, State::Pressed);
        if (tab.canBeDisabled)
            drawers[base + "-disable-v0.png"] = Tab(tab.glyph, tab.title, tab.note, State::Disabled);
    }

    drawers["buttons/continue-normal.png"] = StartButton(false);
    drawers["buttons/continue-activate.png"] = StartButton(true);
    drawers["buttons/checkbox_active.png"] = CheckBox(true);
    drawers["buttons/checkbox_empty.png"] = CheckBox(false);
    drawers["buttons/exit_btn.png"] = ExitButton;

    for (const ScenarioGroup& group : kScenarioGroups) {
        const bool office = group.workload == Workload::OfficeProductivity;
        // OfficeProductivity gets the document glyph and the productivity caption. Every other
        // workload gets the film glyph and the media caption.
        const Glyph glyph = office ? Glyph::Document : Glyph::Film;
        const wxString Texts::*name = office ? &Texts::productivity : &Texts::media;
        const State states[] = {State::Normal, State::Hover, State::Pressed, State::Disabled};
        // states[i] is paired with kScenarioStates[i] by position, so the two arrays must list the
        // states in the same order.
        for (size_t i = 0; i < std::size(states); ++i)
            drawers[ScenarioButtonFile(group.id, kScenarioStates[i])] = ScenarioButton(glyph, name, states[i]);
    }
}

}  // namespace images
