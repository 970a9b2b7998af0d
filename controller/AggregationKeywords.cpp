/*
 * Maps a step keyword to the request type it is sent as, using a std::map built on the first call
 * and only read afterwards. Each keyword has a single entry. Battery maps to a status type rather
 * than a request type.
 */
#include "controller/AggregationKeywords.h"

#include "harness/MessageType.h"

#include <map>

int AggregationKeywordMap::Lookup(const wxString& keyword)
{
    // Built once and never changed afterwards, so readers on any thread
    // see the same complete table.
    static const std::map<wxString, int> table = {
        {StepKeyword::Reboot, MessageType::RequestReboot},
        {StepKeyword::Off, MessageType::RequestOff},
        {StepKeyword::Sleep, MessageType::RequestSleep},
        {StepKeyword::Idle, MessageType::RequestIdle},
        {StepKeyword::Scenario, MessageType::RequestRunScenario},
        {StepKeyword::Security, MessageType::RequestCheckSecurity},
        {StepKeyword::Decrypt, MessageType::RequestDecrypt},
        {StepKeyword::Encrypt, MessageType::RequestEncrypt},
        {StepKeyword::ProcessIdleTasks, MessageType::RequestProcessIdleTasks},
        {StepKeyword::Checkpoint, MessageType::RequestCheckpoint},
        {StepKeyword::GetPowerSleepTimeout, MessageType::RequestGetPowerSleepTimeout},
        {StepKeyword::GetPowerMonitorTimeout, MessageType::RequestGetPowerMonitorTimeout},
        {StepKeyword::GetPowerDiskTimeout, MessageType::RequestGetPowerDiskTimeout},
        {StepKeyword::GetScreensaverTimeout, MessageType::RequestGetScreensaverTimeout},
        {StepKeyword::SetPowerSleepTimeout, MessageType::RequestSetPowerSleepTimeout},
        {StepKeyword::SetPowerMonitorTimeout, MessageType::RequestSetPowerMonitorTimeout},
        {StepKeyword::SetPowerDiskTimeout, MessageType::RequestSetPowerDiskTimeout},
        {StepKeyword::SetScreensaverTimeout, MessageType::RequestSetScreensaverTimeout},
        {StepKeyword::PrefetchFolder, MessageType::RequestCleanPrefetchFolder},
        {StepKeyword::VerifySettings, MessageType::RequestVerifySettings},
        {StepKeyword::SystemInfo, MessageType::RequestGetSystemDescription},
        {StepKeyword::RunSystemConfig, MessageType::RequestRunSystemConfig},
        {StepKeyword::Battery, MessageType::BatteryStatus},
    };
    // The match is exact because it uses the ordering of wxString. Any keyword not in the table,
    // such as Initialize, a misspelling or a different case, gives 0, which callers can take as
    // "send nothing".
    const auto found = table.find(keyword);
    return found == table.end() ? 0 : found->second;
}
