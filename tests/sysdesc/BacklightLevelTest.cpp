// The backlight's level as the system report states it: the first
// backlight by name that reads, in whole percent of its range, rounded.
#include "helpers/SettingsFacts.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

TEST(BacklightLevelTest, TheLevelIsRoundedToTheNearestPercent)
{
    const struct {
        const char* brightness;
        const char* maximum;
        int percent;
    } cases[] = {
        {"2", "3", 67}, {"1", "3", 33}, {"937", "1000", 94}, {"5", "1000", 1}, {"0", "255", 0}, {"255", "255", 100},
        {"300", "255", -1},  // beyond its range: not a level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("%s of %s", c.brightness, c.maximum));
        TempFolder sys;
        sys.Write("class/backlight/intel_backlight/brightness", wxString(c.brightness) + "\n");
        sys.Write("class/backlight/intel_backlight/max_brightness", wxString(c.maximum) + "\n");
        const programs::SettingsFacts facts(sys.Path().utf8_string(), "", "", nullptr);
        EXPECT_EQ(facts.BacklightPercent(), c.percent);
    }
}

}  // namespace
