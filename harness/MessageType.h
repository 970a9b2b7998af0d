#pragma once
// The numbers of the message types. The class of a type is given by single
// bits; a response is its request's type with RequestBit replaced by
// ResponseBit (RequestRunScenario 0x1005 is answered with 0x2005).

namespace MessageType {

enum : int {
    RequestBit = 0x1000,
    ResponseBit = 0x2000,
    InterruptBit = 0x4000,
    LogBit = 0x8000,
    BatteryBit = 0x20000,

    RequestReboot = 0x1001,
    RequestOff = 0x1002,
    RequestSleep = 0x1003,
    RequestIdle = 0x1004,
    RequestRunScenario = 0x1005,
    RequestCheckSecurity = 0x1006,
    RequestDecrypt = 0x1007,
    RequestEncrypt = 0x1008,
    RequestProcessIdleTasks = 0x1009,
    RequestCheckpoint = 0x100A,
    RequestScreenCapture = 0x100B,
    RequestGetPowerSleepTimeout = 0x100C,
    RequestGetPowerMonitorTimeout = 0x100D,
    RequestGetPowerDiskTimeout = 0x100E,
    RequestGetScreensaverTimeout = 0x100F,
    RequestSetPowerSleepTimeout = 0x1010,
    RequestSetPowerMonitorTimeout = 0x1011,
    RequestSetPowerDiskTimeout = 0x1012,
    RequestSetScreensaverTimeout = 0x1013,
    RequestSetSystemTime = 0x1014,
    RequestAdminCheck = 0x1015,
    RequestGetVersion = 0x1016,
    RequestCleanPrefetchFolder = 0x1017,
    RequestVerifySettings = 0x1018,
    RequestSetOptions = 0x1019,
    RequestGetSystemDescription = 0x101A,
    RequestGetPowerState = 0x101B,
    RequestGetBatteryCondition = 0x101C,
    RequestWirelessAdapterStatus = 0x101D,
    RequestCheckInternetConnection = 0x101E,
    RequestVolumeCheck = 0x101F,
    RequestRunSystemConfig = 0x1020,

    InterruptHalt = 0x4001,
    InterruptHaltAndReboot = 0x4002,

    LogMessage = 0x8001,
    LogError = 0x8002,
    LogWarning = 0x8003,
    LogInfo = 0x8004,

    StatusUpdate = 0x10000,
    BatteryStatus = 0x20001,
};

}  // namespace MessageType
