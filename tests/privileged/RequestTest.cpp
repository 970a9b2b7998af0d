/*
 * Checks ParseRequest against argument lists. Each accepted form must give its operation, its
 * number (0 for a form that takes none) and its disk name. Every other list must be refused with a
 * non-empty error, and the request's number must be left as it was.
 */
#include "privileged/Request.h"

#include <gtest/gtest.h>

using privileged::Operation;
using privileged::ParseRequest;
using privileged::Request;

namespace {

using Arguments = std::vector<std::string>;

}  // namespace

// The numbers sit at the ends of each accepted range. Wake alarms accept 120 and 2592000, disk
// standby 0 and 255, set-clock 1388534400 and 4102444800. The refusal test holds the values just
// past them, such as 2592001, 256, 1388534399 and 4102444801.
TEST(PrivilegedRequestTest, TakesTheFixedFormsWithTheirValues)
{
    struct Case {
        Arguments arguments;
        Operation operation;
        long number;
        std::string disk;
    };
    const Case cases[] = {
        {{"drop-caches"}, Operation::kDropCaches, 0, ""},
        {{"wake-alarm", "set", "120"}, Operation::kSetWakeAlarm, 120, ""},
        {{"wake-alarm", "set", "2592000"}, Operation::kSetWakeAlarm, 2592000, ""},
        {{"wake-alarm", "clear"}, Operation::kClearWakeAlarm, 0, ""},
        {{"disk-standby", "0", "sda"}, Operation::kDiskStandby, 0, "sda"},
        {{"disk-standby", "255", "hdab"}, Operation::kDiskStandby, 255, "hdab"},
        {{"logind-idle", "0"}, Operation::kLogindIdle, 0, ""},
        {{"logind-idle", "1800"}, Operation::kLogindIdle, 1800, ""},
        {{"update-timers", "pause"}, Operation::kPauseTimers, 0, ""},
        {{"update-timers", "resume"}, Operation::kResumeTimers, 0, ""},
        {{"set-clock", "1388534400"}, Operation::kSetClock, 1388534400, ""},
        {{"set-clock", "4102444800"}, Operation::kSetClock, 4102444800, ""},
        {{"setup"}, Operation::kSetup, 0, ""},
        {{"remove"}, Operation::kRemove, 0, ""},
    };
    // Each case gets a fresh Request, so a field left over from an earlier case cannot make a
    // later one pass.
    for (const Case& c : cases) {
        Request request;
        std::string error;
        // ASSERT ends the whole test at the first refused form, since the field checks after it
        // would only compare against an unparsed request.
        ASSERT_TRUE(ParseRequest(c.arguments, request, error)) << c.arguments[0] << ": " << error;
        EXPECT_EQ(c.operation, request.operation) << c.arguments[0];
        EXPECT_EQ(c.number, request.number) << c.arguments[0];
        EXPECT_EQ(c.disk, request.disk) << c.arguments[0];
    }
}

TEST(PrivilegedRequestTest, RefusesEverythingElse)
{
    // Each is what a caller might try to make root do: other operations,
    // extra or missing arguments, numbers out of range or in another form,
    // paths, partitions and other devices in place of a disk name.
    const Arguments refused[] = {
        {},
        {""},
        {"drop-caches", "1"},
        {"DROP-CACHES"},
        {"sh", "-c", "id"},
        {"/bin/sh"},
        {"wake-alarm"},
        {"wake-alarm", "set"},
        {"wake-alarm", "set", "0"},
        {"wake-alarm", "set", "-5"},
        {"wake-alarm", "set", "+120"},
        {"wake-alarm", "set", "2592001"},
        {"wake-alarm", "set", "0120"},
        {"wake-alarm", "set", "0x78"},
        {"wake-alarm", "set", "12 0"},
        {"wake-alarm", "set", "120", "extra"},
        {"wake-alarm", "set", "99999999999999999999"},
        {"wake-alarm", "clear", "now"},
        {"wake-alarm", "reset"},
        {"disk-standby", "256", "sda"},
        {"disk-standby", "-1", "sda"},
        {"disk-standby", "18"},
        {"disk-standby", "18", "/dev/sda"},
        {"disk-standby", "18", "sda1"},
        {"disk-standby", "18", "nvme0n1"},
        {"disk-standby", "18", "../sda"},
        {"disk-standby", "18", "sd"},
        {"disk-standby", "18", "sdabcd"},
        {"disk-standby", "18", "sdA"},
        {"disk-standby", "18", "sda", "sdb"},
        {"logind-idle"},
        {"logind-idle", "31536001"},
        {"logind-idle", "30min"},
        {"logind-idle", "1800", "suspend"},
        {"update-timers"},
        {"update-timers", "stop"},
        {"update-timers", "pause", "apt-daily.timer"},
        {"update-timers", "resume", "ssh.service"},
        {"set-clock"},
        {"set-clock", "1388534399"},
        {"set-clock", "4102444801"},
        {"set-clock", "2014-06-01"},
        {"set-clock", "1400000000", "UTC"},
        {"setup", "/tmp/other"},
        {"remove", "/usr/local"},
    };
    for (const Arguments& arguments : refused) {
        Request request;
        // A marker that no refused list carries: if it is still 42 after the parse, the refusal
        // wrote nothing into the request's number.
        request.number = 42;
        std::string error;
        std::string shown;
        // Each argument is bracketed so that empty arguments and arguments with spaces stay
        // visible in the message. For example, {"wake-alarm", "set", "12 0"} shows as
        // "[wake-alarm][set][12 0]" and {""} as "[]".
        for (const std::string& argument : arguments)
            shown += "[" + argument + "]";
        EXPECT_FALSE(ParseRequest(arguments, request, error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
        EXPECT_EQ(42, request.number) << shown;  // nothing of a refused request is taken
    }
}
