/*
 * Checks the Base64 encoder and decoder against fixed texts. It covers prefixes of one byte
 * string, the size-only call, output buffers that are too small, null input, and how each decode
 * mode handles padding, line breaks and other characters.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Base64Test, EncodesWithPadding)
{
    const unsigned char bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    const struct {
        size_t count;
        const char* text;
    } cases[] = {{0, ""}, {1, "Zg=="}, {2, "Zm8="}, {3, "Zm9v"}, {4, "Zm9vYg=="}, {6, "Zm9vYmFy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64EncodeToString(bytes, c.count), c.text);
        // Called with a null output and zero size, the encoder returns the length it would write.
        EXPECT_EQ(Base64Encode(nullptr, 0, bytes, c.count), static_cast<long>(strlen(c.text)));
    }
    char small[3];
    // One byte needs 4 characters, which is more than the 3-character buffer holds, so the call
    // fails; null input fails as well.
    EXPECT_EQ(Base64Encode(small, sizeof small, bytes, 1), -1);
    EXPECT_EQ(Base64Encode(small, sizeof small, nullptr, 1), -1);
}

TEST(Base64Test, DecodesByMode)
{
    const struct {
        const char* text;
        Base64DecodeMode mode;
        long result;     // byte count or -1
        long errorAt;    // position of the error, when result is -1
    } cases[] = {
        {"", kBase64Strict, 0, 0},
        {"Zm9vYmFy", kBase64Strict, 6, 0},
        {"Zg==", kBase64Strict, 1, 0},
        {"Zm8=", kBase64Strict, 2, 0},
        {"Zg=", kBase64Strict, -1, 3},       // unfinished group
        {"Z===", kBase64Strict, -1, 1},      // padding after one character
        {"Zm8==", kBase64Strict, -1, 4},     // padding beyond the group
        {"Zg==Zg==", kBase64Strict, -1, 4},  // data after padding
        {"Zm9v", kBase64Strict, 3, 0},
        {"Zm9", kBase64Strict, -1, 3},
        {"Zm9v\nYmFy", kBase64Strict, -1, 4},
        {"Zm9v\nYmFy", kBase64SkipWhite, 6, 0},
        {"Zm9v*YmFy", kBase64SkipWhite, -1, 4},
        {"Zm9v*Ym\tFy", kBase64SkipAll, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned char out[16];
        long errorAt = 0;
        // A length of -1 decodes the whole text. Further down, a length of 4 decodes only the
        // first group, which gives 3 bytes.
        EXPECT_EQ(Base64Decode(out, sizeof out, c.text, -1, c.mode, &errorAt), c.result);
        if (c.result < 0) {
            EXPECT_EQ(errorAt, c.errorAt);
        }
    }
    unsigned char out[8];
    ASSERT_EQ(Base64Decode(out, sizeof out, "Zm9vYg==", -1), 4);
    EXPECT_EQ(memcmp(out, "foob", 4), 0);
    // Four bytes do not fit in 3, so decoding fails instead of truncating.
    EXPECT_EQ(Base64Decode(out, 3, "Zm9vYg==", -1), -1);
    EXPECT_EQ(Base64Decode(out, sizeof out, "Zm9vYg==", 4), 3);
    EXPECT_EQ(Base64Decode(out, sizeof out, nullptr, -1), -1);
}

}  // namespace
