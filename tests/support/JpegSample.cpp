/*
 * Fills an RGB buffer with a repeating byte pattern, byte i being i * 7 truncated to eight bits,
 * and encodes it at quality 90. When encoding fails it records a test failure and still returns
 * whatever output was produced.
 */
#include "tests/support/JpegSample.h"

#include "platform/JpegEncoder.h"

#include <gtest/gtest.h>

namespace testsupport {

std::vector<unsigned char> JpegSample(int width, int height)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> jpeg;
    wxString error;
    EXPECT_TRUE(platform::EncodeJpeg(rgb.data(), width, height, 90, jpeg, error)) << error;
    return jpeg;
}

}  // namespace testsupport
