/*
 * Actions that report or change one idle time-out, in seconds: the screen saver's through
 * ReadTimeout and WriteTimeout, and the sleep, monitor and disk ones through the power scheme,
 * which is read first and then written back. The get action keeps the value found in DoWork for
 * WriteResponse, which adds it as "timeout". The set action checks the request in ReadOptions and
 * acts on that verdict in DoWork. The eight small constructors only bind a request type, a
 * time-out and the name that begins their log lines.
 */
#include "harness/TimeoutActions.h"

#include "harness/PowerScheme.h"

#include <wx/log.h>

using platform::IdleTimeout;
using platform::SettingAccess;

namespace {

// The screen saver's actions tell its current value in the log.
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
    if (timeout_ == IdleTimeout::kScreensaver) {
        seconds_ = ReadTimeout(timeout_, where_);
    } else {
        PowerScheme scheme;
        scheme.Get();
        seconds_ = scheme.Timeout(timeout_);
    }
    LogScreensaver(timeout_, where_, seconds_);
    // The status is 0 in this branch and in the other, whatever value was found.
    SetStatus(0);
}

void ActionGetTimeout::WriteResponse(MessageData& response)
{
    // The base response first, then the seconds, for example 600 for ten minutes.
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
    // `refused_` keeps the text as it was given, so the log line can quote a value that is not
    // usable.
    const bool given = request.GetString("timeout", refused_);
    // A request without "timeout" counts as usable; one whose value is not a number, or is
    // negative such as -5, does not, while 0 does.
    usable_ = !given || (request.GetLong("timeout", seconds_) && seconds_ >= 0);
}

void ActionSetTimeout::DoWork()
{
    // Set first, so the request reports success in every branch, even an unusable value; the log
    // is where a refusal shows.
    SetStatus(0);
    if (!usable_) {
        wxLogError("%s: the time-out '%s' is not a number of at least 0 seconds; the %s time-out stays as it is",
                   where_, refused_, platform::NameOf(timeout_));
        return;
    }
    if (timeout_ == IdleTimeout::kScreensaver) {
        // A value that could not be set is not the current one: the log
        // tells what the machine has.
        const bool set = WriteTimeout(timeout_, seconds_, where_);
        LogScreensaver(timeout_, where_, set ? seconds_ : ReadTimeout(timeout_, where_));
        return;
    }
    PowerScheme scheme;
    // The scheme is read, changed in this one time-out and written back, in that order.
    scheme.Get();
    scheme.SetTimeout(timeout_, seconds_);
    scheme.Set();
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
