#pragma once
// Every picture of the installation's Images folder, in one list: the drawing
// program draws exactly these, the installation tests check them, and the
// windows find their files by the same names. Paths are relative to
// "%BENCHMARK_DIR%/Images/<language folder>"; icons lie in
// "%BENCHMARK_DIR%/Images/icons", the same for every language.
//
// Sizes are what the windows place them at: the main window's background and
// outline (1040 x 440), its tab column, the 445 x 272 content panel's scenario,
// check-box and start buttons, the 100 x 100 exit panel's button, the
// 340-pixel HUD, the About box's picture panel, the verify dialog's 24 x 24
// image list and the report's 750 x 55 header.

#include <string>
#include <vector>

namespace images {

struct ImageSpec {
    const char* path;
    int width;
    int height;
};

// The language folders below "Images": English (any other language), German
// and Chinese.
inline constexpr const char* kLanguageFolders[] = {"en", "de", "zr-hans"};

inline constexpr ImageSpec kLanguageImages[] = {
    // Main window
    {"backgrounds/TW_background.png", 1040, 440},
    {"backgrounds/background-crop.png", 1040, 440},
    {"tabs/config-normal-v0.png", 216, 62},
    {"tabs/config-hover-v0.png", 216, 62},
    {"tabs/config-activate-v0.png", 216, 62},
    {"tabs/config-disable-v0.png", 216, 62},
    {"tabs/results-normal-v0.png", 216, 62},
    {"tabs/results-hover-v0.png", 216, 62},
    {"tabs/results-activate-v0.png", 216, 62},
    {"tabs/help-normal-v0.png", 216, 62},
    {"tabs/help-hover-v0.png", 216, 62},
    {"tabs/help-activate-v0.png", 216, 62},
    {"tabs/about-normal-v0.png", 216, 62},
    {"tabs/about-hover-v0.png", 216, 62},
    {"tabs/about-activate-v0.png", 216, 62},
    {"tabs/exit-normal-v0.png", 216, 62},
    {"tabs/exit-hover-v0.png", 216, 62},
    {"tabs/exit-activate-v0.png", 216, 62},
    {"buttons/continue-normal.png", 140, 36},
    {"buttons/continue-activate.png", 140, 36},
    {"buttons/checkbox_active.png", 20, 20},
    {"buttons/checkbox_empty.png", 20, 20},
    {"buttons/exit_btn.png", 40, 40},
    // HUD: the overlap picture is taller than any HUD so its shape never
    // clips the window.
    {"hud-logo.png", 60, 96},
    {"TW_HUD_text.png", 260, 30},
    {"hud-overlap.png", 340, 240},
    {"hud-bolt.png", 10, 22},
    // About box
    {"VantreoMembers.png", 540, 443},
    // Verify dialog and result browser
    {"pass.png", 24, 24},
    {"warning.png", 24, 24},
    {"fail.png", 24, 24},
    {"vantreo.png", 150, 40},
    // Report header (the 32-bit build shows the Lite one)
    {"Results.png", 750, 55},
    {"Results_Lite.png", 750, 55},
};

// The scenario buttons: one set of four pictures for each group id of the
// shipped aggregation files, showing the group's workload.
enum class Workload { OfficeProductivity, MediaCreation };
struct ScenarioGroup {
    const char* id;
    Workload workload;
};
inline constexpr ScenarioGroup kScenarioGroups[] = {
    {"OP", Workload::OfficeProductivity},
    {"MC", Workload::MediaCreation},
    {"productivity", Workload::OfficeProductivity},
    {"media", Workload::MediaCreation},
};
inline constexpr const char* kScenarioStates[] = {"normal", "hover", "pressed", "disabled"};
inline constexpr int kScenarioButtonWidth = 140;
inline constexpr int kScenarioButtonHeight = 44;

// "buttons/MC-pressed.png" for the group "MC" and the state "pressed".
inline std::string ScenarioButtonFile(const std::string& group, const std::string& state)
{
    return "buttons/" + group + "-" + state + ".png";
}

struct PictureFile {
    std::string path;
    int width;
    int height;
};

// Every picture of a language folder: the listed ones and the scenario buttons.
inline std::vector<PictureFile> LanguagePictures()
{
    std::vector<PictureFile> pictures;
    for (const ImageSpec& entry : kLanguageImages)
        pictures.push_back({entry.path, entry.width, entry.height});
    for (const ScenarioGroup& group : kScenarioGroups)
        for (const char* state : kScenarioStates)
            pictures.push_back({ScenarioButtonFile(group.id, state), kScenarioButtonWidth, kScenarioButtonHeight});
    return pictures;
}

// The icon resources of the three programs, each a PNG named after its
// resource below "Images/icons".
inline constexpr const char* kIconFolder = "icons";
inline constexpr const char* kIconResources[] = {"VANTREO_ICON", "VANTREO_RUN_ICON", "SERVER_ICON"};
inline constexpr int kIconSize = 64;

// "icons/VANTREO_ICON.png" for "VANTREO_ICON".
inline std::string IconFile(const std::string& resource)
{
    return std::string(kIconFolder) + "/" + resource + ".png";
}

}  // namespace images
