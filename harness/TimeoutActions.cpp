#include "harness/TimeoutActions.h"

#include <wx/log.h>

using platform::IdleTimeout;
using platform::SettingAccess;

namespace {

// The screen saver's actions tell its value in the log whatever happened.
void LogScreensaver(IdleTimeout timeout, const char* where, long seconds)
{
    if (timeout == IdleTimeout::kScreensaver)
        wxLogVerbose("%s: current screen saver timeout: %ld", where, seconds);
}

}  // namespace

ActionGetTimeout::ActionGetTimeout(wxEvtHandler* handler, int eventId, int type, IdleTimeout timeout,
                                   const char* where)
    : ActionNormal(handler, eventId, type), timeout_(timeout), where_(where)
{
}

void ActionGetTimeout::DoWork()
{
    long seconds = 0;
    switch (platform::PowerSettings().Get(timeout_, seconds)) {
    case SettingAccess::kDone:
        seconds_ = seconds;
        break;
    case SettingAccess::kNotSupported:
        wxLogVerbose("%s: this machine has no %s time-out", where_, platform::NameOf(timeout_));
        break;
    case SettingAccess::kFailed:
        wxLogWarning("%s: could not read the %s time-out", where_, platform::NameOf(timeout_));
        break;
    }
    LogScreensaver(timeout_, where_, seconds_);
    SetStatus(0);
}

void ActionGetTimeout::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetLong("timeout", seconds_);
}

ActionSetTimeout::ActionSetTimeout(wxEvtHandler* handler, int eventId, int type, IdleTimeout timeout,
                                   const char* where)
    : ActionNormal(handler, eventId, type), timeout_(timeout), where_(where)
{
}

void ActionSetTimeout::ReadOptions(const MessageData& request)
{
    given_ = request.GetLong("timeout", seconds_);
}

void ActionSetTimeout::DoWork()
{
    SetStatus(0);
    if (!given_ || seconds_ < 0) {
        wxLogError("%s: the request gives no time-out of at least 0 seconds; the %s time-out stays as it is",
                   where_, platform::NameOf(timeout_));
        return;
    }
    switch (platform::PowerSettings().Set(timeout_, seconds_)) {
    case SettingAccess::kDone:
        LogScreensaver(timeout_, where_, seconds_);
        break;
    case SettingAccess::kNotSupported:
        wxLogVerbose("%s: this machine has no %s time-out; nothing was set", where_, platform::NameOf(timeout_));
        break;
    case SettingAccess::kFailed:
        wxLogWarning("%s: could not set the %s time-out to %ld seconds", where_, platform::NameOf(timeout_),
                     seconds_);
        break;
    }
}

ActionGetPowerSleepTimeout::ActionGetPowerSleepTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetTimeout(handler, eventId, MessageType::RequestGetPowerSleepTimeout, IdleTimeout::kSleep,
                       "ActionGetPowerSleepTimeout::DoWork")
{
}

ActionGetPowerMonitorTimeout::ActionGetPowerMonitorTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetTimeout(handler, eventId, MessageType::RequestGetPowerMonitorTimeout, IdleTimeout::kMonitor,
                       "ActionGetPowerMonitorTimeout::DoWork")
{
}

ActionGetPowerDiskTimeout::ActionGetPowerDiskTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetTimeout(handler, eventId, MessageType::RequestGetPowerDiskTimeout, IdleTimeout::kDisk,
                       "ActionGetPowerDiskTimeout::DoWork")
{
}

ActionGetScreensaverTimeout::ActionGetScreensaverTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetTimeout(handler, eventId, MessageType::RequestGetScreensaverTimeout, IdleTimeout::kScreensaver,
                       "ActionGetScreensaverTimeout::DoWork")
{
}

ActionSetPowerSleepTimeout::ActionSetPowerSleepTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetTimeout(handler, eventId, MessageType::RequestSetPowerSleepTimeout, IdleTimeout::kSleep,
                       "ActionSetPowerSleepTimeout::DoWork")
{
}

ActionSetPowerMonitorTimeout::ActionSetPowerMonitorTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetTimeout(handler, eventId, MessageType::RequestSetPowerMonitorTimeout, IdleTimeout::kMonitor,
                       "ActionSetPowerMonitorTimeout::DoWork")
{
}

ActionSetPowerDiskTimeout::ActionSetPowerDiskTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetTimeout(handler, eventId, MessageType::RequestSetPowerDiskTimeout, IdleTimeout::kDisk,
                       "ActionSetPowerDiskTimeout::DoWork")
{
}

ActionSetScreensaverTimeout::ActionSetScreensaverTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetTimeout(handler, eventId, MessageType::RequestSetScreensaverTimeout, IdleTimeout::kScreensaver,
                       "ActionSetScreensaverTimeout::DoWork")
{
}
