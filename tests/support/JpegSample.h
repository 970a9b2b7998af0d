#pragma once
// A real JPEG image of a given size, for tests that hand screen captures on.

#include <vector>

namespace testsupport {

// A baseline JPEG of width x height pixels of a gradient.
std::vector<unsigned char> JpegSample(int width, int height);

}  // namespace testsupport
