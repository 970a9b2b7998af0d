// The pictures the build draws into the installation: every one the windows,
// the HUD, the About box, the verify dialog and the report use is there in
// each language, a PNG of the size the windows place it at, in the language
// of its folder; and the text setting under them never cuts a text.

#include "installation/images/Canvas.h"
#include "installation/images/ImageCatalogue.h"
#include "installation/images/Typesetter.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/image.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The installed pictures, one subfolder per language.
const wxString kImages = wxString(TW_BENCHMARK_DIR) + "/Images";

// Registers the PNG handler the first time it is needed; a missing file yields an image that is
// not IsOk, so callers check IsOk instead of handling a load error.
wxImage Load(const wxString& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    if (wxFileName::FileExists(path))
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    return image;
}

// Looks a picture up by its path relative to the language folder.
wxImage Installed(const char* language, const std::string& name)
{
    return Load(kImages + "/" + language + "/" + wxString(name));
}

// Equal only if size, RGB bytes (three per pixel), presence of alpha and the alpha bytes all
// match; a 2×3 image compares 18 RGB bytes and 6 alpha bytes. Because of the &&, the memcmp calls
// run only once the sizes are known to be equal.
bool SamePixels(const wxImage& a, const wxImage& b)
{
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    return a.GetSize() == b.GetSize() && std::memcmp(a.GetData(), b.GetData(), bytes * 3) == 0 &&
           a.HasAlpha() == b.HasAlpha() && (!a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), bytes) == 0);
}

// Every language folder holds every listed picture, at the size the catalogue gives for it.
TEST(InstalledImages, EveryListedPictureIsAPngOfItsSizeInEachLanguage)
{
    for (const char* language : images::kLanguageFolders) {
        for (const images::PictureFile& picture : images::LanguagePictures()) {
            SCOPED_TRACE(std::string(language) + "/" + picture.path);
            const wxImage image = Installed(language, picture.path);
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(wxSize(picture.width, picture.height), image.GetSize());
        }
    }
}

TEST(InstalledImages, EveryIconResourceIsASquarePng)
{
    for (const char* resource : images::kIconResources) {
        SCOPED_TRACE(resource);
        const wxImage icon = Load(kImages + "/" + images::IconFile(resource));
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(wxSize(images::kIconSize, images::kIconSize), icon.GetSize());
        EXPECT_TRUE(icon.HasAlpha()) << "an icon keeps its rounded corners transparent";
    }
    // The tray icon and the run icon must differ in at least one pixel.
    EXPECT_FALSE(SamePixels(Load(kImages + "/" + images::IconFile("VANTREO_ICON")),
                            Load(kImages + "/" + images::IconFile("VANTREO_RUN_ICON"))))
        << "the tray must show when a run is going";
}

TEST(InstalledImages, PicturesWithTextsAreDrawnInTheLanguageOfTheirFolder)
{
    // Pictures that carry text; since the text is drawn, each pair of the three language versions
    // must differ.
    const char* withTexts[] = {"backgrounds/TW_background.png", "tabs/config-normal-v0.png", "tabs/help-hover-v0.png",
                               "buttons/continue-normal.png",   "buttons/media-pressed.png", "TW_HUD_text.png",
                               "VantreoMembers.png",            "Results.png"};
    for (const char* name : withTexts) {
        SCOPED_TRACE(name);
        const wxImage english = Installed("en", name), german = Installed("de", name),
                      chinese = Installed("zr-hans", name);
        ASSERT_TRUE(english.IsOk() && german.IsOk() && chinese.IsOk());
        EXPECT_FALSE(SamePixels(english, german));
        EXPECT_FALSE(SamePixels(english, chinese));
        EXPECT_FALSE(SamePixels(german, chinese));
    }
}

TEST(InstalledImages, EveryStateOfAButtonLooksDifferent)
{
    // Each inner list holds the state files of one button, and every pair within a list must
    // differ; a four-state tab gives six pairs.
    std::vector<std::vector<std::string>> buttons = {
        {"tabs/config-normal-v0.png", "tabs/config-hover-v0.png", "tabs/config-activate-v0.png",
         "tabs/config-disable-v0.png"},
        {"buttons/continue-normal.png", "buttons/continue-activate.png"},
        {"buttons/checkbox_active.png", "buttons/checkbox_empty.png"},
    };
    // These tabs have three states, with no disabled picture.
    for (const char* tab : {"results", "help", "about", "exit"}) {
        const std::string base = std::string("tabs/") + tab;
        buttons.push_back({base + "-normal-v0.png", base + "-hover-v0.png", base + "-activate-v0.png"});
    }
    // One list per scenario group, with one file for each scenario state.
    for (const images::ScenarioGroup& group : images::kScenarioGroups) {
        buttons.emplace_back();
        for (const char* state : images::kScenarioStates)
            buttons.back().push_back(images::ScenarioButtonFile(group.id, state));
    }
    for (const auto& states : buttons) {
        for (size_t i = 0; i < states.size(); ++i) {
            for (size_t j = i + 1; j < states.size(); ++j) {
                SCOPED_TRACE(states[i] + " and " + states[j]);
                EXPECT_FALSE(SamePixels(Installed("en", states[i]), Installed("en", states[j])));
            }
        }
    }
}

// The main window takes its shape from the outline, white cut away; the HUD
// from its overlap picture, black cut away.
TEST(InstalledImages, WindowShapesCutAwayOnlyTheirCorners)
{
    // Only the red channel is read: each outline pixel is 0 or 255, the four corners are 255 and
    // so cut away, and the centre and the middles of the top and left edges are 0 and so stay
    // window.
    for (const char* language : images::kLanguageFolders) {
        SCOPED_TRACE(language);
        const wxImage outline = Installed(language, "backgrounds/background-crop.png");
        ASSERT_TRUE(outline.IsOk());
        const int w = outline.GetWidth(), h = outline.GetHeight();
        int grey = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int red = outline.GetRed(x, y);
                grey += red != 0 && red != 255;
            }
        EXPECT_EQ(0, grey) << "an outline pixel is either window or not";
        for (const wxPoint corner : {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)})
            EXPECT_EQ(255, outline.GetRed(corner.x, corner.y));
        EXPECT_EQ(0, outline.GetRed(w / 2, h / 2));
        EXPECT_EQ(0, outline.GetRed(w / 2, 0));
        EXPECT_EQ(0, outline.GetRed(0, h / 2));

        const wxImage overlap = Installed(language, "hud-overlap.png");
        ASSERT_TRUE(overlap.IsOk());
        int black = 0;
        // Counts pixels whose red, green and blue are all 0.
        for (int y = 0; y < overlap.GetHeight(); ++y)
            for (int x = 0; x < overlap.GetWidth(); ++x)
                black += overlap.GetRed(x, y) == 0 && overlap.GetGreen(x, y) == 0 && overlap.GetBlue(x, y) == 0;
        EXPECT_EQ(0, black) << "a black pixel would punch a hole into the HUD";
    }
}

TEST(InstalledImages, EveryGroupOfTheShippedRunDefinitionsHasItsScenarioButton)
{
    wxArrayString definitions;
    wxDir::GetAllFiles(wxString(TW_BENCHMARK_DIR) + "/Config", &definitions, "*.agt", wxDIR_FILES);
    ASSERT_FALSE(definitions.empty());
    // Captures the id of each group element in a run definition.
    const wxRegEx groupId("<group[^>]* id=\"([^\"]+)\"");
    for (const wxString& definition : definitions) {
        wxString text;
        wxFFile file(definition);
        ASSERT_TRUE(file.ReadAll(&text, wxConvUTF8));
        int groups = 0;
        // Each pass takes one match's id and moves past the whole match, so groups ends as the
        // number of group ids in the file.
        for (wxString rest = text; groupId.Matches(rest); ++groups) {
            size_t start = 0, length = 0;
            groupId.GetMatch(&start, &length, 0);
            const std::string id = groupId.GetMatch(rest, 1).ToStdString();
            SCOPED_TRACE(definition.ToStdString() + ": " + id);
            // Every state button must exist in the zr-hans folder for each group id found.
            for (const char* state : images::kScenarioStates)
                EXPECT_TRUE(Installed("zr-hans", images::ScenarioButtonFile(id, state)).IsOk());
            rest = rest.Mid(start + length);
        }
        EXPECT_GT(groups, 0) << definition;
    }
}

TEST(InstalledImages, TheSourcesOfDrawnAndAssembledFilesAreNotInstalled)
{
    // These folders must be absent from the installed tree.
    for (const char* sources : {"/images", "/guide", "/tool"})
        EXPECT_FALSE(wxFileName::DirExists(wxString(TW_BENCHMARK_DIR) + sources)) << sources;
}

// The lowest row and column that hold ink (alpha above 0), or -1.
wxPoint LastInk(const wxImage& image)
{
    // The largest x and the largest y are tracked separately, so they may come from different
    // pixels; (-1, -1) remains when no pixel has alpha above 0.
    wxPoint last(-1, -1);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) > 0)
                last = wxPoint(std::max(last.x, x), std::max(last.y, y));
    return last;
}

TEST(Typesetter, SetsATooWideLineSmallerSoItEndsInsideItsBox)
{
    images::Canvas canvas(300, 40);
    images::Typesetter type(canvas.Gc(), images::Language::German);
    const wxString text = wxString::FromUTF8("Leerlaufaufgaben ausführen");
    const images::TextStyle style{12, false, *wxBLACK, 6};
    // The text is checked to be wider than the box at its full size, so the test only passes if
    // Line shrinks it.
    ASSERT_GT(type.Width(text, style), 150);
    type.Line(text, {0, 0, 150, 40}, style);
    const wxPoint last = LastInk(canvas.TakeImage());
    // The ink must end inside the 150-wide box, but past 100, so the text was not shrunk far more
    // than needed.
    EXPECT_GT(last.x, 100);
    EXPECT_LT(last.x, 150);
}

TEST(Typesetter, BreaksAParagraphIntoLinesWithinItsBox)
{
    images::Canvas canvas(200, 120);
    images::Typesetter type(canvas.Gc(), images::Language::Chinese);
    // Paragraph returns the height it used; at 10 points more than 30 of it means the text broke
    // into several lines.
    const double used =
        type.Paragraph(wxString::FromUTF8("断开电源后重复运行场景，直到电量不足。"), {0, 0, 90, 120}, {10, false, *wxBLACK});
    const wxPoint last = LastInk(canvas.TakeImage());
    EXPECT_LT(last.x, 90);
    EXPECT_GT(used, 30) << "more than one line";
    // The lowest ink stays within the height Paragraph reported, plus one pixel.
    EXPECT_LE(last.y, used + 1);
}

TEST(Typesetter, RefusesATextThatCannotFitItsBox)
{
    images::Canvas canvas(100, 40);
    images::Typesetter type(canvas.Gc(), images::Language::English);
    const images::TextStyle style{12, true, *wxBLACK, 10};
    // Each call must throw instead of drawing a cut text: a line too wide for 60, a single word
    // that cannot be broken, and a paragraph needing more than 20 in height.
    EXPECT_THROW(type.Line("Battery life benchmark for notebooks", {0, 0, 60, 40}, style), std::runtime_error);
    EXPECT_THROW(type.Paragraph("Unbreakablewordthatisfartoolong", {0, 0, 60, 40}, style), std::runtime_error);
    EXPECT_THROW(type.Paragraph("Six short words on many lines", {0, 0, 60, 20}, style), std::runtime_error);
}

}  // namespace
