#include "controller/AggregationKeywords.h"

#include <map>

int AggregationKeywordMap::Lookup(const wxString& keyword)
{
    // Built once and never changed afterwards, so readers on any thread
    // see the same complete table.
    static const std::map<wxString, int> table = {
        {StepKeyword::Reboot, StepRequest::Reboot},
        {StepKeyword::Off, StepRequest::Off},
        {StepKeyword::Sleep, StepRequest::Sleep},
        {StepKeyword::Idle, StepRequest::Idle},
        {StepKeyword::Scenario, StepRequest::RunScenario},
        {StepKeyword::Security, StepRequest::CheckSecurity},
        {StepKeyword::Decrypt, StepRequest::Decrypt},
        {StepKeyword::Encrypt, StepRequest::Encrypt},
        {StepKeyword::ProcessIdleTasks, StepRequest::ProcessIdleTasks},
        {StepKeyword::Checkpoint, StepRequest::Checkpoint},
        {StepKeyword::GetPowerSleepTimeout, StepRequest::GetPowerSleepTimeout},
        {StepKeyword::GetPowerMonitorTimeout, StepRequest::GetPowerMonitorTimeout},
        {StepKeyword::GetPowerDiskTimeout, StepRequest::GetPowerDiskTimeout},
        {StepKeyword::GetScreensaverTimeout, StepRequest::GetScreensaverTimeout},
        {StepKeyword::SetPowerSleepTimeout, StepRequest::SetPowerSleepTimeout},
        {StepKeyword::SetPowerMonitorTimeout, StepRequest::SetPowerMonitorTimeout},
        {StepKeyword::SetPowerDiskTimeout, StepRequest::SetPowerDiskTimeout},
        {StepKeyword::SetScreensaverTimeout, StepRequest::SetScreensaverTimeout},
        {StepKeyword::PrefetchFolder, StepRequest::CleanPrefetchFolder},
        {StepKeyword::VerifySettings, StepRequest::VerifySettings},
        {StepKeyword::SystemInfo, StepRequest::GetSystemDescription},
        {StepKeyword::RunSystemConfig, StepRequest::RunSystemConfig},
        {StepKeyword::Battery, StepRequest::BatteryStatus},
    };
    const auto found = table.find(keyword);
    return found == table.end() ? 0 : found->second;
}
