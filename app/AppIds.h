#pragma once
// The command ids of the main program's windows and the application's
// event table.

namespace AppId {
constexpr int QuitMenu = 5007;
constexpr int AboutMenu = 5015;
constexpr int HelpMenu = 5016;
constexpr int StopMenu = 5017;
constexpr int StartMenu = 5018;
constexpr int SystemConfig = 5021;
constexpr int ShowResults = 5022;
constexpr int Help = 5023;
constexpr int About = 5024;
constexpr int Quit = 5025;
constexpr int Start = 5026;
constexpr int FirstScenario = 5027;
constexpr int ScenarioButtons = 8;
constexpr int Conditioning = 5035;
constexpr int IdleTasks = 5036;
// The tray menu's only item.
constexpr int TrayStop = 0;
constexpr int StartTimer = 6001;
}  // namespace AppId
