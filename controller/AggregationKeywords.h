#pragma once
// The step keywords of an aggregation file and the request each one is sent as.
//
// The request numbers are those of the message layer (requests 0x1001 to
// 0x1020, battery status 0x20001); they are repeated here so that the run
// definition does not depend on the harness library.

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

namespace StepRequest {
constexpr int Reboot = 0x1001;
constexpr int Off = 0x1002;
constexpr int Sleep = 0x1003;
constexpr int Idle = 0x1004;
constexpr int RunScenario = 0x1005;
constexpr int CheckSecurity = 0x1006;
constexpr int Decrypt = 0x1007;
constexpr int Encrypt = 0x1008;
constexpr int ProcessIdleTasks = 0x1009;
constexpr int Checkpoint = 0x100A;
constexpr int GetPowerSleepTimeout = 0x100C;
constexpr int GetPowerMonitorTimeout = 0x100D;
constexpr int GetPowerDiskTimeout = 0x100E;
constexpr int GetScreensaverTimeout = 0x100F;
constexpr int SetPowerSleepTimeout = 0x1010;
constexpr int SetPowerMonitorTimeout = 0x1011;
constexpr int SetPowerDiskTimeout = 0x1012;
constexpr int SetScreensaverTimeout = 0x1013;
constexpr int CleanPrefetchFolder = 0x1017;
constexpr int VerifySettings = 0x1018;
constexpr int GetSystemDescription = 0x101A;
constexpr int RunSystemConfig = 0x1020;
constexpr int BatteryStatus = 0x20001;
}  // namespace StepRequest

// The process-wide table from a step keyword to the request it is sent as.
class AggregationKeywordMap {
public:
    // The request type of the keyword (case-sensitive); 0 for a keyword
    // that is sent as no request.
    static int Lookup(const wxString& keyword);
};
