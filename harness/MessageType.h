/*
 * Gives each message type its number: the request, response, interrupt, log and battery classes
 * each own one bit that MessageData tests, and a type inside a class adds a small serial number to
 * that bit.
 */
#pragma once
// The numbers of the message types. The class of a type is given by single
// bits; a response is its request's type with RequestBit replaced by
// ResponseBit (RequestRunScenario 0x1005 is answered with 0x2005).

namespace MessageType {

constexpr int RequestBit = 0x1000;
constexpr int ResponseBit = 0x2000;
constexpr int InterruptBit = 0x4000;
constexpr int LogBit = 0x8000;
// BatteryBit skips 0x10000, which StatusUpdate uses as a whole value; IsStatus compares for
// equality, not a bit.
constexpr int BatteryBit = 0x20000;

// The first three are the power actions that MessageData::IsPowerAction names.
constexpr int RequestReboot = 0x1001;
constexpr int RequestOff = 0x1002;
constexpr int RequestSleep = 0x1003;
constexpr int RequestIdle = 0x1004;
constexpr int RequestRunScenario = 0x1005;
constexpr int RequestCheckSecurity = 0x1006;
constexpr int RequestDecrypt = 0x1007;
constexpr int RequestEncrypt = 0x1008;
constexpr int RequestProcessIdleTasks = 0x1009;
// Answered with 0x200A: only the class bit changes, the serial number 0x00A stays.
constexpr int RequestCheckpoint = 0x100A;
constexpr int RequestScreenCapture = 0x100B;
constexpr int RequestGetPowerSleepTimeout = 0x100C;
constexpr int RequestGetPowerMonitorTimeout = 0x100D;
constexpr int RequestGetPowerDiskTimeout = 0x100E;
constexpr int RequestGetScreensaverTimeout = 0x100F;
constexpr int RequestSetPowerSleepTimeout = 0x1010;
constexpr int RequestSetPowerMonitorTimeout = 0x1011;
constexpr int RequestSetPowerDiskTimeout = 0x1012;
constexpr int RequestSetScreensaverTimeout = 0x1013;
constexpr int RequestSetSystemTime = 0x1014;
constexpr int RequestAdminCheck = 0x1015;
constexpr int RequestGetVersion = 0x1016;
constexpr int RequestCleanPrefetchFolder = 0x1017;
constexpr int RequestVerifySettings = 0x1018;
constexpr int RequestSetOptions = 0x1019;
constexpr int RequestGetSystemDescription = 0x101A;
constexpr int RequestGetPowerState = 0x101B;
constexpr int RequestGetBatteryCondition = 0x101C;
constexpr int RequestWirelessAdapterStatus = 0x101D;
constexpr int RequestCheckInternetConnection = 0x101E;
constexpr int RequestVolumeCheck = 0x101F;
constexpr int RequestRunSystemConfig = 0x1020;

// Interrupts carry neither RequestBit nor ResponseBit, so they are not requests and have no
// response type.
constexpr int InterruptHalt = 0x4001;
constexpr int InterruptHaltAndReboot = 0x4002;

constexpr int LogMessage = 0x8001;
constexpr int LogError = 0x8002;
constexpr int LogWarning = 0x8003;
constexpr int LogInfo = 0x8004;

constexpr int StatusUpdate = 0x10000;
// Carries BatteryBit, so IsBattery holds for it.
constexpr int BatteryStatus = 0x20001;
}  // namespace MessageType
