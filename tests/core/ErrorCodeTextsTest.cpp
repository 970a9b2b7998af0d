/*
 * Checks the error code table. Selected codes map to their stored texts, codes without an entry
 * give an empty text, and separate instances hold the same 47 codes. Several codes share one text,
 * as 1008 and 1020 do, and the texts are compared exactly as stored.
 */
#include "core/ErrorCodeTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorCodeTexts, TextsOfTheTable)
{
    const ErrorCodeTexts texts;
    const std::pair<int, wxString> cases[] = {
        {1000, "Unknown Harness Error"},
        {1007, "Failed to call process idle tasks"},
        {1008, "Error during process idle tasks"},
        {1020, "Error during process idle tasks"},
        {1016, "Error while obtaining the battery status"},
        {1017, "Error - detected AC power during battery run"},
        {2016, "Error - detected AC power during battery run"},
        {1018, "Error - system went to sleep during battery run"},
        {1024, wxString(L"\u65e0\u7ebf\u7f51\u7edc\u9002\u914d\u5668\u7684\u7f51\u5173\u65e0\u6548")},
        {1026, "Wireless network cannot ping gateway (%s)"},
        {1032, "Error in obtaining screen resolution"},
        {2001, "Failed to read sceanrio file"},
        {2015, "Did not complete required iterations."},
        {3002, "Script exited unexpectedly"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_TRUE(texts.Contains(code)) << code;
        EXPECT_EQ(texts.GetText(code), text) << code;
    }
}

TEST(ErrorCodeTexts, CodesWithoutAnEntryGiveTheEmptyTextAndAddNothing)
{
    const ErrorCodeTexts texts;
    // The gaps inside the numbered ranges, such as 1025 and 2014, count as missing, just as zero,
    // a negative code and 4000 do.
    for (int code : {1025, 1028, 1029, 1030, 1031, 2014, 0, -1, 4000}) {
        EXPECT_EQ(texts.GetText(code), "") << code;
        EXPECT_FALSE(texts.Contains(code)) << code;
    }
}

TEST(ErrorCodeTexts, InstancesHoldTheSame47Codes)
{
    const ErrorCodeTexts first;
    const ErrorCodeTexts second;
    int present = 0;
    // The scan from -10 to 4999 compares the two instances code by code, so both the count of 47
    // and the equality hold over that whole range.
    for (int code = -10; code < 5000; ++code) {
        present += first.Contains(code) ? 1 : 0;
        EXPECT_EQ(first.GetText(code), second.GetText(code)) << code;
        EXPECT_EQ(first.Contains(code), second.Contains(code)) << code;
    }
    EXPECT_EQ(present, 47);
}

}  // namespace
