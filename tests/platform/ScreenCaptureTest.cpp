// Screenshots of an X display: the root window's pixels, encoded as JPEG,
// taken from a private X server whose screen the test paints.
#include "platform/JpegEncoder.h"
#include "platform/X11ScreenCapture.h"
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using platform::ScreenImage;
using platform::X11ScreenCapture;
using testsupport::PrivateXServer;

namespace {

// Plain ints let EXPECT_NEAR subtract the channels and print them as numbers.
struct Rgb {
    int red, green, blue;
};

// The decoded pixels of a JPEG image.
class Decoded {
public:
    // Decodes the whole image into packed RGB, 3 bytes per pixel with rows top first. Errors go to
    // libjpeg's standard handler, which ends the process instead of throwing.
    explicit Decoded(const std::vector<unsigned char>& jpeg)
    {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        // Set after the header is read so that every image is converted to three channels.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        width = static_cast<int>(info.output_width);
        height = static_cast<int>(info.output_height);
        pixels_.resize(static_cast<size_t>(width) * height * 3);
        while (info.output_scanline < info.output_height) {
            // output_scanline advances with each read. For a width of 320, row 2 starts at byte 2
            // × 320 × 3 = 1920.
            JSAMPROW row = pixels_.data() + static_cast<size_t>(info.output_scanline) * width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }

    Rgb At(int x, int y) const
    {
        // There is no bounds check; x and y must lie inside the image.
        const unsigned char* p = &pixels_[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    int width = 0;
    int height = 0;

private:
    std::vector<unsigned char> pixels_;
};

// JPEG keeps flat colours within a few steps.
void ExpectNear(const Rgb& actual, const Rgb& expected)
{
    // Each channel may differ by up to 8 from the colour that was painted.
    EXPECT_NEAR(actual.red, expected.red, 8);
    EXPECT_NEAR(actual.green, expected.green, 8);
    EXPECT_NEAR(actual.blue, expected.blue, 8);
}

TEST(ScreenCaptureTest, CapturesTheWholeScreenAsItShowsTopRowFirst)
{
    PrivateXServer server;
    // Without Xvfb the test is skipped rather than failed.
    if (server.Name().empty())
        GTEST_SKIP() << "Xvfb cannot be started here";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    // The expected colours below read this pixel value as the channels 0x33, 0x66 and 0xCC.
    XSetWindowBackground(display, root, 0x3366CC);
    XClearWindow(display, root);
    const GC gc = XCreateGC(display, root, 0, nullptr);
    XSetForeground(display, gc, 0xE02010);
    // Paints the top-left quarter of the screen over the blue background.
    XFillRectangle(display, root, gc, 0, 0, PrivateXServer::kWidth / 2, PrivateXServer::kHeight / 2);
    XFreeGC(display, gc);
    // XSync waits until the server has drawn everything, because the capture reads the screen
    // through its own connection.
    XSync(display, False);

    ScreenImage image;
    wxString error;
    ASSERT_TRUE(X11ScreenCapture(server.Name()).Capture(image, error)) << error;
    XCloseDisplay(display);

    EXPECT_EQ(image.width, PrivateXServer::kWidth);
    EXPECT_EQ(image.height, PrivateXServer::kHeight);
    const Decoded decoded(image.jpeg);
    ASSERT_EQ(decoded.width, PrivateXServer::kWidth);
    ASSERT_EQ(decoded.height, PrivateXServer::kHeight);
    // The samples sit inside the painted quarter, to its right and below it. This holds only while
    // kWidth/2 ≤ 280 and kHeight/2 ≤ 200, and while JPEG blur at the edges does not reach these
    // points.
    ExpectNear(decoded.At(40, 30), {0xE0, 0x20, 0x10});
    ExpectNear(decoded.At(280, 30), {0x33, 0x66, 0xCC});
    ExpectNear(decoded.At(40, 200), {0x33, 0x66, 0xCC});
}

TEST(ScreenCaptureTest, WithoutAScreenNothingIsCapturedAndTheReasonIsGiven)
{
    // An empty display name and an unreachable socket must fail with different reasons.
    const struct {
        const char* display;
        const char* reason;
    } cases[] = {
        {"", "there is no display"},
        {"unix:/nonexistent/socket:0", "cannot open display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        ScreenImage image;
        // Preset to 1 so the test can see that a failed Capture resets the width to 0.
        image.width = 1;
        wxString error;
        EXPECT_FALSE(X11ScreenCapture(c.display).Capture(image, error));
        EXPECT_TRUE(error.Contains(c.reason)) << error;
        EXPECT_TRUE(image.jpeg.empty());
        EXPECT_EQ(image.width, 0);
    }
}

TEST(ScreenCaptureTest, TheEncoderRefusesAnEmptyImage)
{
    std::vector<unsigned char> jpeg;
    wxString error;
    const unsigned char pixel[3] = {0, 0, 0};
    // The encoder must fail, give a reason and leave the output empty.
    EXPECT_FALSE(platform::EncodeJpeg(pixel, 0, 1, 75, jpeg, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(jpeg.empty());
}

}  // namespace
