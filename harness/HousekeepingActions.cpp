/*
 * Implements four protocol actions on top of ActionNormal. Each one reads its request fields in
 * ReadOptions when it has any, does its work in DoWork and records a status there, and, when it
 * has a result, adds it to the answer in WriteResponse after the base class's fields. Failures are
 * reported either as status 1 with a logged warning, or as status 1000 with a message set for the
 * answer. The clock and page-cache actions go through platform services that report a reason in a
 * string.
 */
#include "harness/HousekeepingActions.h"

#include "core/Utils.h"
#include "harness/MessageFrame.h"
#include "platform/MachineSettings.h"
#include "platform/Platform.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <cstdint>
#include <ctime>

namespace {

// A harness step that failed for a reason of its own, which its answer's
// message tells.
constexpr int kHarnessError = 1000;

}  // namespace

ActionScreenCapture::ActionScreenCapture(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestScreenCapture)
{
}

void ActionScreenCapture::WriteResponse(MessageData& response)
{
    ActionNormal::WriteResponse(response);
    response.SetXml("image", image_);
}

void ActionScreenCapture::DoWork()
{
    platform::ScreenImage screen;
    wxString error;
    if (!platform::ScreenCapture().Capture(screen, error)) {
        wxLogWarning("%s: cannot capture the screen: %s", "ActionScreenCapture::DoWork", error);
        SetStatus(1);
        return;
    }
    // A capture above messageframe::kMaxCaptureBytes is dropped with status 1 rather than put into
    // the answer.
    if (screen.jpeg.size() > messageframe::kMaxCaptureBytes) {
        wxLogWarning("%s: the capture of the %dx%d screen takes %zu bytes, more than %u; not sent",
                     "ActionScreenCapture::DoWork", screen.width, screen.height, screen.jpeg.size(),
                     messageframe::kMaxCaptureBytes);
        SetStatus(1);
        return;
    }
    JpegImage jpeg;
    jpeg.jpeg = std::move(screen.jpeg);
    jpeg.width = screen.width;
    jpeg.height = screen.height;
    image_.FromImage(jpeg, true);
    // Status 1 when the converted document did not come out valid.
    SetStatus(image_.IsOk() ? 0 : 1);
}

ActionSetSystemTime::ActionSetSystemTime(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestSetSystemTime)
{
}

void ActionSetSystemTime::ReadOptions(const MessageData& request)
{
    // GetLong leaves a field as it was when its key is missing, so an absent "month" keeps 0 and
    // later fails the range check in SetTime.
    request.GetLong("day", day_);
    request.GetLong("dayofweek", dayOfWeek_);
    request.GetLong("hour", hour_);
    request.GetLong("milliseconds", milliseconds_);
    request.GetLong("minute", minute_);
    request.GetLong("month", month_);
    request.GetLong("second", second_);
    request.GetLong("year", year_);
}

void ActionSetSystemTime::DoWork()
{
    wxString why;
    // Success is status 0; any failure carries its reason in the error message under code 1000.
    if (SetTime(why)) {
        SetStatus(0);
        return;
    }
    SetErrorMessage("The clock could not be set: " + why);
    SetStatus(kHarnessError);
}

namespace {

// The clock's fields are 16-bit words, as the protocol's peers send them.
int Word(long value)
{
    // The cast keeps the low 16 bits, so a negative value such as -1 becomes 65535 and then fails
    // the range check.
    return static_cast<std::uint16_t>(value);
}

}  // namespace

// The day of the week follows from the date and is not used.
bool ActionSetSystemTime::SetTime(wxString& why) const
{
    // Month is shifted to wxDateTime's zero-based Month for the day count, so 29 February 2023
    // fails against 28 days while 2024 allows 29. Hours, minutes, seconds and milliseconds need no
    // lower bound, since Word never yields a negative value.
    const int year = Word(year_), month = Word(month_), day = Word(day_);
    const int hour = Word(hour_), minute = Word(minute_), second = Word(second_), ms = Word(milliseconds_);
    // The range the clock of the protocol's peers accepts.
    const bool valid = year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year) &&
                       hour <= 23 && minute <= 59 && second <= 59 && ms <= 999;
    if (!valid) {
        why = wxString::Format("%04d-%02d-%02d %02d:%02d:%02d.%03d is not a valid time", year, month, day, hour, minute,
                               second, ms);
        wxLogWarning("%s: %s", "ActionSetSystemTime::SetTime", why);
        return false;
    }
    // The fields are zero-initialised and filled as UTC, because timegm reads them without any
    // time zone; milliseconds are added afterwards because time_t holds whole seconds.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    wxDateTime utc(static_cast<time_t>(timegm(&fields)));
    utc.SetMillisecond(static_cast<wxDateTime::wxDateTime_t>(ms));
    return platform::Power().SetClock(utc, why);
}

ActionAdminCheck::ActionAdminCheck(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestAdminCheck)
{
}

void ActionAdminCheck::WriteResponse(MessageData& response)
{
    ActionNormal::WriteResponse(response);
    response.SetBool("admin", admin_);
}

void ActionAdminCheck::DoWork()
{
    // The query has no failure path, so the status is always 0 and the answer carries the flag.
    admin_ = IsUserAdmin();
    SetStatus(0);
}

ActionCleanPrefetchFolder::ActionCleanPrefetchFolder(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestCleanPrefetchFolder)
{
}

void ActionCleanPrefetchFolder::DoWork()
{
    wxString why;
    if (!platform::PageCache().Drop(why)) {
        // The reason (the one-time setup, when it was not run) goes into the
        // result, under the harness's general code.
        SetErrorMessage("The page cache could not be emptied: " + why);
        wxLogWarning("%s: %s", "ActionCleanPrefetchFolder::DoWork", GetErrorMessage());
        SetStatus(kHarnessError);
        return;
    }
    wxLogVerbose("%s: page cache written back and emptied", "ActionCleanPrefetchFolder::DoWork");
    SetStatus(0);
}
