#pragma once
// Where the main window's background picture leaves room for its controls,
// and where it draws their captions. The background is drawn around these
// places, so the window puts its controls exactly here. Points are in window
// coordinates unless they say they are in the content panel's.

namespace images::mainwindow {

struct Rect {
    int x, y, width, height;
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
};

inline constexpr Rect kWindow{0, 0, 984, 440};
inline constexpr int kCornerRadius = 14;

// The dark title band with the product name; the version line sits just
// below it, right-aligned in its 265 pixels.
inline constexpr int kTitleBandHeight = 88;
inline constexpr Rect kVersionText{670, 96, 265, 16};

// The exit panel; its button at the panel's top left.
inline constexpr Rect kExitPanel{929, 13, 100, 100};

// The tab column, from the top: settings, results, about, help.
inline constexpr Rect kFirstTab{748, 125, 216, 56};
inline constexpr int kTabStep = 72;

// The card that shows how a run goes, between the content panel and the tabs.
inline constexpr Rect kRunStepsCard{485, 125, 243, 272};

// The content panel, a white card on the background.
inline constexpr Rect kContentPanel{20, 125, 445, 272};

// Inside the content panel (panel coordinates).
namespace content {
// Two columns of scenario buttons, 147 pixels between the columns, below the
// 85-pixel heading; a further row would start kScenarioRowStep lower.
inline constexpr Rect kFirstScenarioButton{9, 85, 140, 56};
inline constexpr int kScenarioColumnGap = 147;
inline constexpr int kScenarioRowStep = 64;
// The project field inside its drawn frame.
inline constexpr Rect kProjectFieldFrame{12, 164, 421, 26};
inline constexpr Rect kProjectField{18, 168, 410, 18};
// The conditioning and idle-tasks check boxes, 347 pixels apart; the first
// has its caption on its right, the second on its left.
inline constexpr Rect kConditioningCheckBox{16, 200, 20, 20};
inline constexpr Rect kIdleTasksCheckBox{363, 200, 20, 20};
inline constexpr Rect kStartButton{289, 228, 140, 36};
}  // namespace content

}  // namespace images::mainwindow
