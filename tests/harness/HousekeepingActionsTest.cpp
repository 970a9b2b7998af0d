// The bookkeeping actions: screenshot, clock, administrator rights and the
// prefetch clean-up (the page cache), each made by the factory from its request.
#include "harness/ActionFactory.h"
#include "harness/HousekeepingActions.h"
#include "harness/MessageFrame.h"
#include "platform/FakeSystem.h"
#include "platform/LinuxSettings.h"
#include "platform/SimulatedSettings.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/support/JpegSample.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using testsupport::LogCapture;
using testsupport::TempFolder;

namespace {

// The response of the action the factory makes for the request, run to its end.
MessageData Answer(const MessageData& request)
{
    // The factory is given no handler, event id 0 and false; when it makes no action for the
    // request the response stays empty, and StatusOf then reads -100.
    std::unique_ptr<Action> action = ActionFactory(request, nullptr, 0, false);
    MessageData response;
    if (!action)
        return response;
    // WriteResponse follows Start directly, with no events pumped in between, so the response
    // holds whatever the action finished inside Start.
    action->Start();
    action->WriteResponse(response);
    return response;
}

int StatusOf(const MessageData& response)
{
    // -100 marks a response without a status key, so it cannot be mistaken for the 0, 1 or 1000
    // that the actions answer with.
    int status = -100;
    response.GetInt("status", status);
    return status;
}

class FakeScreen : public platform::IScreenCapture {
public:
    // An empty jpeg models a machine with no display: the capture fails with this error text,
    // which the action's warning quotes. The fixed 4 by 3 size matches JpegSample(4, 3).
    bool Capture(platform::ScreenImage& image, wxString& error) override
    {
        if (jpeg.empty()) {
            error = "there is no display";
            return false;
        }
        image.width = 4;
        image.height = 3;
        image.jpeg = jpeg;
        return true;
    }
    std::vector<unsigned char> jpeg;
};

TEST(ScreenCaptureActionTest, AnswersTheScreenAsABitmapDocumentOrStatusOne)
{
    // A reference is kept before ownership moves into the platform, so the test can change the
    // bytes between requests; installing nullptr at the end removes the fake for later tests.
    auto installed = std::make_unique<FakeScreen>();
    FakeScreen& screen = *installed;
    platform::InstallScreenCapture(std::move(installed));

    screen.jpeg = testsupport::JpegSample(4, 3);
    MessageData response = Answer(MessageData(MessageType::RequestScreenCapture));
    EXPECT_EQ(StatusOf(response), 0);
    Xml2Document image;
    ASSERT_TRUE(response.GetXml("image", image));
    JpegImage decoded;
    ASSERT_TRUE(image.ToImage(decoded));
    EXPECT_EQ(decoded.jpeg, screen.jpeg);
    EXPECT_EQ(decoded.width, 4);
    EXPECT_EQ(decoded.height, 3);

    // A capture larger than the controller accepts is not sent.
    LogCapture log;
    // One byte past kMaxCaptureBytes: the expected warning gives the limit as 8388608, so this
    // capture is 8388609 bytes and the answer is status 1.
    screen.jpeg.resize(messageframe::kMaxCaptureBytes + 1);
    response = Answer(MessageData(MessageType::RequestScreenCapture));
    EXPECT_EQ(StatusOf(response), 1);
    EXPECT_TRUE(harnesstest::Logged(log, "takes 8388609 bytes, more than 8388608; not sent", wxLOG_Warning));

    screen.jpeg.clear();
    response = Answer(MessageData(MessageType::RequestScreenCapture));
    EXPECT_EQ(StatusOf(response), 1);
    EXPECT_TRUE(harnesstest::Logged(log, "cannot capture the screen: there is no display", wxLOG_Warning));
    wxString text;
    // On failure the image key is still there, holding an empty string.
    EXPECT_TRUE(response.GetString("image", text));
    EXPECT_TRUE(text.empty());

    platform::InstallScreenCapture(nullptr);
}

// Records the clock it is asked to set.
class ClockPower : public harnesstest::FakePower {
public:
    // A full battery report; only SetClock matters to these cases.
    ClockPower() : FakePower(harnesstest::BatteryReport(1.0)) {}
    bool SetClock(const wxDateTime& utc, wxString& why) override
    {
        ++calls;
        set = utc;
        // The refusal text is quoted in the answer after "The clock could not be set: ".
        if (!accept)
            why = "run the one-time setup";
        return accept;
    }
    int calls = 0;
    wxDateTime set;
    bool accept = true;
};

TEST(SetSystemTimeActionTest, SetsTheClockToAValidUtcTimeOnly)
{
    auto installed = std::make_unique<ClockPower>();
    ClockPower& power = *installed;
    platform::InstallPower(std::move(installed));

    // Each case gives the date fields (-1 leaves the key out), whether the machine accepts, the
    // status, the UTC time SetClock must get (null when it must not be called) and the
    // errormessage. A year of 0x10000 + 2014 = 67550 is read as 2014. Missing keys print as
    // 0000-00-00 00:00:00.000. Invalid dates answer 1000 without calling SetClock, while a refusal
    // answers 1000 after one call.
    const struct {
        const char* what;
        long year, month, day, hour, minute, second, ms;
        bool accept;
        int status;
        const char* utc;      // what the clock is set to; none when not asked
        const char* message;  // of the answer, which the result records
    } cases[] = {
        {"all keys missing", -1, -1, -1, -1, -1, -1, -1, true, 1000, nullptr,
         "The clock could not be set: 0000-00-00 00:00:00.000 is not a valid time"},
        {"a valid time", 2014, 3, 9, 22, 5, 7, 250, true, 0, "2014-03-09T22:05:07.250", ""},
        {"only the low 16 bits count", 0x10000 + 2014, 12, 31, 23, 59, 59, 999, true, 0, "2014-12-31T23:59:59.999", ""},
        {"no 29th of February", 2015, 2, 29, 0, 0, 0, 0, true, 1000, nullptr,
         "The clock could not be set: 2015-02-29 00:00:00.000 is not a valid time"},
        {"month 13", 2014, 13, 1, 0, 0, 0, 0, true, 1000, nullptr,
         "The clock could not be set: 2014-13-01 00:00:00.000 is not a valid time"},
        {"hour 24", 2014, 1, 1, 24, 0, 0, 0, true, 1000, nullptr,
         "The clock could not be set: 2014-01-01 24:00:00.000 is not a valid time"},
        {"the machine refuses", 2014, 1, 1, 0, 0, 0, 0, false, 1000, "2014-01-01T00:00:00.000",
         "The clock could not be set: run the one-time setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is reset so it shows whether this request alone reached SetClock.
        power.calls = 0;
        power.accept = c.accept;
        MessageData request(MessageType::RequestSetSystemTime);
        // dayofweek is sent as 3 in every case, whatever the date.
        const std::pair<const char*, long> keys[] = {{"year", c.year},     {"month", c.month},   {"day", c.day},
                                                     {"hour", c.hour},     {"minute", c.minute}, {"second", c.second},
                                                     {"milliseconds", c.ms}, {"dayofweek", 3}};
        // Negative values are skipped, so a -1 field is a missing key.
        for (const auto& key : keys)
            if (key.second >= 0)
                request.SetLong(key.first, key.second);
        LogCapture log;
        const MessageData answer = Answer(request);
        EXPECT_EQ(StatusOf(answer), c.status);
        wxString message;
        answer.GetString("errormessage", message);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(power.calls, c.utc ? 1 : 0);
        if (c.utc) {
            // Formatted in UTC with milliseconds (%l): the valid case must read
            // 2014-03-09T22:05:07.250, so the action must pass the time as UTC.
            EXPECT_EQ(power.set.Format("%Y-%m-%dT%H:%M:%S.%l", wxDateTime::UTC), c.utc);
        }
    }
    platform::InstallPower(nullptr);
}

TEST(AdminCheckActionTest, AnswersWhetherTheHarnessHasAdministratorRights)
{
    // A fresh FakeSystem is installed for each value; admin starts as the opposite value, so the
    // check fails if GetBool leaves it unchanged.
    for (bool administrator : {true, false}) {
        auto system = std::make_unique<platform::FakeSystem>();
        system->administrator = administrator;
        platform::InstallSystem(std::move(system));
        const MessageData response = Answer(MessageData(MessageType::RequestAdminCheck));
        EXPECT_EQ(StatusOf(response), 0);
        bool admin = !administrator;
        EXPECT_TRUE(response.GetBool("admin", admin));
        EXPECT_EQ(admin, administrator);
    }
    platform::InstallSystem(nullptr);
}

TEST(CleanPrefetchFolderActionTest, DropsThePageCacheOrAnswersOne)
{
    TempFolder machine;
    // The simulated cache keeps its count in pagecache.ini in the temp folder, and one request
    // must leave drops=1 there.
    platform::InstallPageCache(std::make_unique<platform::SimulatedPageCache>(machine.Path()));
    EXPECT_EQ(StatusOf(Answer(MessageData(MessageType::RequestCleanPrefetchFolder))), 0);
    EXPECT_TRUE(TempFolder::Read(machine.File("pagecache.ini")).Contains("drops=1\n"));

    // Without root's rights, on a machine without the privileged helper's
    // one-time setup, nothing is dropped, and the answer (which the result
    // records) and the log name the setup, under a code of the error table.
    const wxString dropCaches = machine.Write("drop_caches", "");
    // Set by the write-back callback; it must stay false because the refusal comes before anything
    // is written.
    bool wroteBack = false;
    // The helper's path lies in not-set-up, which is never created, and drop_caches is an empty
    // file that must stay empty after the refusal.
    platform::InstallPageCache(std::make_unique<platform::LinuxPageCache>(
        dropCaches, false, [&] { wroteBack = true; },
        platform::PrivilegedHelper(nullptr, machine.File("not-set-up/tidewell-privileged"))));
    LogCapture log;
    const MessageData refused = Answer(MessageData(MessageType::RequestCleanPrefetchFolder));
    EXPECT_EQ(StatusOf(refused), 1000);
    wxString message;
    refused.GetString("errormessage", message);
    // The message names 'drop-caches' and the helper's setup command, and the log must carry the
    // same setup command.
    EXPECT_TRUE(message.StartsWith("The page cache could not be emptied: 'drop-caches' needs root")) << message;
    EXPECT_TRUE(message.Contains("bin/tidewell-privileged\" setup")) << message;
    EXPECT_TRUE(log.Contains("bin/tidewell-privileged\" setup"));
    EXPECT_FALSE(wroteBack);
    EXPECT_EQ(TempFolder::Read(dropCaches), "");
    platform::InstallPageCache(nullptr);
}

}  // namespace
