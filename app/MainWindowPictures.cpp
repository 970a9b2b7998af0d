/*
 * Builds the paths of the main window's pictures from the image folder of the user-interface
 * language. The folder is split into backgrounds, tabs and buttons subfolders. The buttons folder
 * is also kept so that ScenarioPicture can build each group's button pictures later.
 */
#include "app/MainWindowPictures.h"

#include "core/UiText.h"

const wxSize kStandInBackgroundSize(1040, 420);

MainWindowImagePaths MainWindowImagePaths::InUiLanguage()
{
    const wxString folder = LanguageImageFolder();
    const wxString backgrounds = folder + "/backgrounds";
    const wxString tabs = folder + "/tabs";
    const wxString buttons = folder + "/buttons";
    MainWindowImagePaths paths;
    paths.background = backgrounds + "/TW_background.png";
    paths.outline = backgrounds + "/background-crop.png";
    // Slot 3 (disabled) is used only by the settings tab; the other tabs take the first three
    // states.
    const char* const states[] = {"-normal-v0.png", "-hover-v0.png", "-activate-v0.png", "-disable-v0.png"};
    for (int i = 0; i < 4; ++i)
        paths.settingsTab[i] = tabs + "/config" + states[i];
    for (int i = 0; i < 3; ++i) {
        paths.resultsTab[i] = tabs + "/results" + states[i];
        paths.helpTab[i] = tabs + "/help" + states[i];
        paths.aboutTab[i] = tabs + "/about" + states[i];
        paths.exitTab[i] = tabs + "/exit" + states[i];
    }
    // The start button has no picture of its own for slots 1 and 2, so both use the same
    // "continue-activate" picture.
    paths.start[0] = buttons + "/continue-normal.png";
    paths.start[1] = buttons + "/continue-activate.png";
    paths.start[2] = buttons + "/continue-activate.png";
    paths.checkboxOn = buttons + "/checkbox_active.png";
    paths.checkboxOff = buttons + "/checkbox_empty.png";
    paths.exitButton = buttons + "/exit_btn.png";
    paths.buttons = buttons;
    return paths;
}

wxString MainWindowImagePaths::ScenarioPicture(const wxString& groupId, const char* suffix) const
{
    // No separator is put between the group id and the suffix, so the suffix must carry its own
    // dash or dot.
    return buttons + "/" + groupId + suffix;
}
