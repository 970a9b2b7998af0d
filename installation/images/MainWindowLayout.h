#pragma once
// Where the main window puts its controls, and so where its background
// picture leaves room for them: the title band, the content card under the
// content panel (with a frame for the borderless project field), the tab
// column, the card that shows how a run goes, and the footer. The window
// draws the captions of its controls itself, in the user's language. Points
// are in window coordinates unless they say they are in the content panel's.

namespace images::mainwindow {

struct Rect {
    int x, y, width, height;
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
};

inline constexpr Rect kWindow{0, 0, 1040, 440};
inline constexpr int kCornerRadius = 14;

// The dark title band with the product name; the version line sits just
// below it, right-aligned in its 265 pixels.
inline constexpr int kTitleBandHeight = 88;
inline constexpr Rect kVersionText{670, 96, 265, 16};

// The exit panel, its button centred in it (on the title band).
inline constexpr Rect kExitPanel{929, 13, 100, 100};

// The tab column, from the top: settings, results, about, help, each
// kTabGap below the one before.
inline constexpr Rect kFirstTab{500, 125, 216, 62};
inline constexpr int kTabGap = 6;

// The card that shows how a run goes, right of the tabs.
inline constexpr Rect kRunStepsCard{740, 125, 280, 272};

// The content panel, a white card on the background.
inline constexpr Rect kContentPanel{20, 125, 445, 272};

// Inside the content panel (panel coordinates).
namespace content {
inline constexpr Rect kProjectField{10, 28, 425, 18};
// Two columns of scenario buttons 147 pixels apart (left edge to left edge),
// rows kScenarioRowGap apart; two rows stay above the check boxes.
inline constexpr Rect kFirstScenarioButton{120, 85, 140, 44};
inline constexpr int kScenarioColumnPitch = 147;
inline constexpr int kScenarioRowGap = 6;
// The conditioning and idle-tasks check boxes, 347 pixels apart.
inline constexpr Rect kConditioningCheckBox{10, 194, 20, 20};
inline constexpr Rect kIdleTasksCheckBox{357, 194, 20, 20};
// The start button in the bottom right corner, 10 pixels in.
inline constexpr Rect kStartButton{295, 226, 140, 36};
}  // namespace content

}  // namespace images::mainwindow
