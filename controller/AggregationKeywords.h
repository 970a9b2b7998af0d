#pragma once
// The step keywords of an aggregation file and the request (a MessageType)
// each one is sent as.

#include <wx/string.h>

namespace StepKeyword {
constexpr const char* Reboot = "reboot";
constexpr const char* Off = "off";
constexpr const char* Sleep = "sleep";
constexpr const char* Idle = "idle";
constexpr const char* Scenario = "scenario";
constexpr const char* Security = "security";
constexpr const char* Decrypt = "decrypt";
constexpr const char* Encrypt = "encrypt";
constexpr const char* ProcessIdleTasks = "processidletasks";
constexpr const char* Checkpoint = "checkpoint";
constexpr const char* GetPowerSleepTimeout = "getpowersleeptimeout";
constexpr const char* GetPowerMonitorTimeout = "getpowermonitortimeout";
constexpr const char* GetPowerDiskTimeout = "getpowerdisktimeout";
constexpr const char* GetScreensaverTimeout = "getscreensavertimeout";
constexpr const char* SetPowerSleepTimeout = "setpowersleeptimeout";
constexpr const char* SetPowerMonitorTimeout = "setpowermonitortimeout";
constexpr const char* SetPowerDiskTimeout = "setpowerdisktimeout";
constexpr const char* SetScreensaverTimeout = "setscreensavertimeout";
constexpr const char* PrefetchFolder = "prefetchfolder";
constexpr const char* VerifySettings = "verifysettings";
constexpr const char* SystemInfo = "systeminfo";
constexpr const char* RunSystemConfig = "runsystemconfig";
constexpr const char* Battery = "battery";
// Known to the run definition but sent as no request.
constexpr const char* Initialize = "initialize";
}  // namespace StepKeyword

// The process-wide table from a step keyword to the request it is sent as.
class AggregationKeywordMap {
public:
    // The request type of the keyword (case-sensitive); 0 for a keyword
    // that is sent as no request.
    static int Lookup(const wxString& keyword);
};
