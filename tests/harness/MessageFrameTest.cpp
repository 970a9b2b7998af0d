// Messages as frames on a stream: the bytes on the wire and cutting them apart.
#include "harness/MessageFrame.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected wire bytes by hand: a 4-byte little-endian text length, low byte first, then
// the text. A 15-byte text gets the header 0F 00 00 00.
std::string Frame(const std::string& text)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::string frame;
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    return frame + text;
}

TEST(MessageFrameTest, AFrameIsTheLittleEndianByteCountAndTheUtf8TextForm)
{
    MessageData answer(0x2019);
    answer.SetInt("status", 0);
    std::string frame;
    ASSERT_TRUE(messageframe::Encode(answer, frame));
    // The explicit length 19 keeps the header's zero bytes inside the string: 4 header bytes plus
    // the 15-byte text.
    EXPECT_EQ(frame, std::string("\x0f\x00\x00\x00" "8217%%status%%0", 19));

    MessageData text(0x10000);
    text.SetString("scenario", wxString::FromUTF8("Bürö 电池"));
    ASSERT_TRUE(messageframe::Encode(text, frame));
    // The count is in UTF-8 bytes, not characters: the 7 characters of "Bürö 电池" take 13 bytes.
    const std::string body = "65536%%scenario%%" + std::string("B\xc3\xbcr\xc3\xb6 \xe7\x94\xb5\xe6\xb1\xa0");
    EXPECT_EQ(frame, Frame(body));
}

TEST(MessageFrameTest, FramesAreCutOutOfPiecesOfAnySize)
{
    // The last frame has an empty text, so it is a bare header. Pieces of 1, 3 and 5 bytes cut
    // through headers and texts at many points.
    const std::string stream = Frame("4121%%debug%%true") + Frame("4118") + Frame("");
    for (size_t piece : {size_t(1), size_t(3), size_t(5), stream.size()}) {
        FrameAssembler assembler;
        for (size_t at = 0; at < stream.size(); at += piece)
            ASSERT_TRUE(assembler.Feed(stream.data() + at, std::min(piece, stream.size() - at)));
        ASSERT_EQ(assembler.CompleteFrames(), 3u) << piece;
        std::string text;
        for (const char* expected : {"4121%%debug%%true", "4118", ""}) {
            ASSERT_TRUE(assembler.Take(text));
            EXPECT_EQ(text, expected);
        }
        // Take returns false once every complete frame has been taken.
        EXPECT_FALSE(assembler.Take(text));
    }
}

TEST(MessageFrameTest, AFrameLongerThanTheLimitIsRefusedForGoodAndEarlierFramesStay)
{
    FrameAssembler assembler;
    const uint32_t limit = messageframe::kMaxTextBytes;
    // The limit is inclusive: a header announcing exactly 0x00C00000 bytes is accepted and waits
    // for its text.
    const std::string atLimit("\x00\x00\xc0\x00", 4);  // exactly 12 MiB: waits for its text
    ASSERT_EQ(limit, 0x00c00000u);
    EXPECT_TRUE(assembler.Feed(atLimit.data(), atLimit.size()));

    FrameAssembler refusing;
    // A header announcing one byte over the limit sits between two good frames. Feed fails and
    // RefusedLength reports the announced length. Later feeds keep failing, the frame before stays
    // takeable, and the frame after is never cut out.
    const std::string stream = Frame("4118") + std::string("\x01\x00\xc0\x00", 4) + Frame("4118");
    EXPECT_FALSE(refusing.Feed(stream.data(), stream.size()));
    EXPECT_EQ(refusing.RefusedLength(), limit + 1);
    EXPECT_FALSE(refusing.Feed("x", 1));
    EXPECT_EQ(refusing.CompleteFrames(), 1u);
}

TEST(MessageFrameTest, FeedingUntilEnoughFramesWaitLeavesTheRestForLater)
{
    FrameAssembler assembler;
    const std::string stream = Frame("4118") + Frame("4121%%debug%%true") + Frame("4118");
    // FeedUntil stops consuming once the given number of frames wait and returns how many bytes it
    // took. With 2 waiting it takes 0, and after one Take it consumes the rest, so 2 are waiting
    // again.
    const size_t taken = assembler.FeedUntil(stream.data(), stream.size(), 2);
    EXPECT_EQ(taken, Frame("4118").size() + Frame("4121%%debug%%true").size());
    EXPECT_EQ(assembler.CompleteFrames(), 2u);
    EXPECT_EQ(assembler.FeedUntil(stream.data() + taken, stream.size() - taken, 2), 0u);
    std::string text;
    ASSERT_TRUE(assembler.Take(text));
    EXPECT_EQ(assembler.FeedUntil(stream.data() + taken, stream.size() - taken, 2), stream.size() - taken);
    EXPECT_EQ(assembler.CompleteFrames(), 2u);
}

TEST(MessageFrameTest, AnAssemblerTellsOfAPartialFrameAndMayHaveASmallerLimit)
{
    // The limit 16 is one byte short of the 17-byte text "4121%%debug%%true", so RefusedLength
    // reports 17.
    FrameAssembler assembler(16);
    const std::string frame = Frame("4121%%debug%%true");
    EXPECT_FALSE(assembler.HasPartialFrame());
    // Cuts inside the header, right after it, and one byte before the text ends. Each leaves a
    // partial frame that the next piece completes.
    for (size_t at : {size_t(2), size_t(4), frame.size() - 1}) {
        FrameAssembler pieces(64);
        ASSERT_TRUE(pieces.Feed(frame.data(), at));
        EXPECT_TRUE(pieces.HasPartialFrame()) << at;
        ASSERT_TRUE(pieces.Feed(frame.data() + at, frame.size() - at));
        EXPECT_FALSE(pieces.HasPartialFrame()) << at;
        EXPECT_EQ(pieces.CompleteFrames(), 1u);
    }
    EXPECT_FALSE(assembler.Feed(frame.data(), frame.size()));
    EXPECT_EQ(assembler.RefusedLength(), 17u);
}

TEST(MessageFrameTest, DecodingTakesTextUpToAZeroByteAndRefusesWhatIsNotAMessage)
{
    MessageData payload(7);
    wxString problem;
    // The length 20 keeps the zero byte; Decode reads only up to it and ignores "junk".
    ASSERT_TRUE(messageframe::Decode(std::string("8217%%status%%0\0junk", 20), payload, problem));
    int status = -1;
    EXPECT_EQ(payload.GetType(), 0x2019);
    EXPECT_TRUE(payload.GetInt("status", status));
    EXPECT_EQ(status, 0);

    // Non-numeric or empty text reports "not a message". Invalid UTF-8 in a key or a value reports
    // "not UTF-8", and either way the target keeps type 0x1016.
    const struct {
        std::string bytes;
        const char* problem;
    } refused[] = {
        {"hello", "not a message"}, {"", "not a message"}, {"4118%%k%%\xff", "not UTF-8"},
        {"4118%%k%%\xe6\x97", "not UTF-8"},          // cut inside a character
        {"4118%%k%%\xc0\xaf", "not UTF-8"},          // overlong
        {"4118%%k%%\xe0\x80\x80", "not UTF-8"},      // overlong in three bytes
        {"4118%%k%%\xe0\x9f\xbf", "not UTF-8"},      // the last overlong one
        {"4118%%k%%\xf0\x8f\xbf\xbf", "not UTF-8"},  // overlong in four bytes
        {"4118%%k%%\xed\xa0\x80", "not UTF-8"},      // surrogate
        {"4118%%k%%\xf4\x90\x80\x80", "not UTF-8"},  // above U+10FFFF
        {"4118%%k%%\xf5\x80\x80\x80", "not UTF-8"},  // lead bytes of nothing but values above it
        {"4118%%k%%\xf7\xbf\xbf\xbf", "not UTF-8"},
        {"4118%%k%%a\x80" "b", "not UTF-8"},         // stray continuation byte
        {"4118%%\xe6\x97%%v", "not UTF-8"},          // in a key
    };
    for (const auto& c : refused) {
        MessageData untouched(0x1016);
        EXPECT_FALSE(messageframe::Decode(c.bytes, untouched, problem)) << c.bytes;
        EXPECT_TRUE(problem.Contains(c.problem)) << problem;
        EXPECT_EQ(untouched.GetType(), 0x1016);
    }
    // The first and last code points of each length and beside the surrogates.
    for (const std::string value : {"\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80",
                                    "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"}) {
        MessageData accepted(0x1016);
        EXPECT_TRUE(messageframe::Decode("4118%%k%%" + value, accepted, problem)) << value << ": " << problem;
    }
}

TEST(MessageFrameTest, ValuesKeepTheirUtf8BytesAndTheTextAccessorsDecodeThem)
{
    // 20 characters: ASCII, two-, three- and four-byte sequences, and a "%" that does not end the
    // value.
    const std::string scenario = "<a>B\xc3\xbcr\xc3\xb6 \xe7\x94\xb5\xe6\xb1\xa0 \xf0\x9f\x94\x8b 50%</a>";
    MessageData payload;
    wxString problem;
    // The trailing "%%section%%" gives "section" an empty value.
    ASSERT_TRUE(messageframe::Decode("4101%%scenario%%" + scenario + "%%section%%", payload, problem)) << problem;
    std::string_view bytes;
    ASSERT_TRUE(payload.GetUtf8("scenario", bytes));
    EXPECT_EQ(bytes, scenario);
    wxString text;
    ASSERT_TRUE(payload.GetString("scenario", text));
    EXPECT_EQ(text, wxString::FromUTF8(scenario));
    EXPECT_EQ(text.length(), 20u) << "one character each, whatever its bytes";
    ASSERT_TRUE(payload.GetString("section", text));
    EXPECT_EQ(text, "");

    std::string frame;
    ASSERT_TRUE(messageframe::Encode(payload, frame));
    // Re-encoding gives the header plus TextLength, so TextLength also holds for a decoded
    // payload.
    EXPECT_EQ(frame.size(), messageframe::kHeaderBytes + payload.TextLength());
}

// A long value takes over the received buffer instead of being copied out of
// it, and the other values and the rule for repeated keys stay as they were.
TEST(MessageFrameTest, ALongValueKeepsTheReceivedBuffer)
{
    // A 1 MiB value. `kept` expects its bytes to start at the received buffer's first byte. The
    // last case expects a copy, because its longest value is only about half of the text.
    const std::string image(1024 * 1024, 'Q');
    struct Case {
        const char* name;
        std::string text;
        const char* imageKey;
        bool kept;
    };
    const Case cases[] = {
        {"last", "8203%%status%%0%%image%%" + image, "image", true},
        {"first, with a key after it", "8203%%image%%" + image + "%%status%%0", "image", true},
        {"repeated later: the later value holds", "8203%%image%%" + image + "%%status%%0%%image%%x", "status", true},
        {"repeated earlier", "8203%%image%%x%%status%%0%%image%%" + image, "image", true},
        {"a small part of a long text", "8203%%status%%0%%image%%" + image + "%%other%%" + image + "x", "other",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer is taken before the move, so `kept` compares the value against where the
        // received bytes began.
        std::string bytes = c.text;
        const char* buffer = bytes.data();
        MessageData payload;
        wxString problem;
        ASSERT_TRUE(messageframe::Decode(std::move(bytes), payload, problem)) << problem;
        int status = -1;
        EXPECT_TRUE(payload.GetInt("status", status));
        EXPECT_EQ(status, 0);
        std::string_view value;
        ASSERT_TRUE(payload.GetUtf8("image", value));
        // In that case "image" resolves to the later short "x", and there is no buffer check to
        // make.
        if (std::string_view(c.imageKey) == "status") {
            EXPECT_EQ(value, "x");
            continue;
        }
        ASSERT_TRUE(payload.GetUtf8(c.imageKey, value));
        EXPECT_EQ(value.substr(0, image.size()), image);
        EXPECT_EQ(value.data() == buffer, c.kept);
    }
}

TEST(MessageFrameTest, APayloadLongerThanTheLimitIsNotEncoded)
{
    MessageData payload(0x200B);
    const std::string prefix = "8203%%image%%";
    // The prefix plus the value come to exactly kMaxTextBytes, which Fits and Encode accept. One
    // byte more fails both, and Encode leaves `frame` as it was.
    payload.SetUtf8("image", std::string(messageframe::kMaxTextBytes - prefix.size(), 'Q'));
    std::string frame;
    EXPECT_TRUE(messageframe::Fits(payload));
    ASSERT_TRUE(messageframe::Encode(payload, frame));
    EXPECT_EQ(frame.size(), messageframe::kHeaderBytes + messageframe::kMaxTextBytes);

    payload.SetUtf8("image", std::string(messageframe::kMaxTextBytes - prefix.size() + 1, 'Q'));
    frame = "untouched";
    EXPECT_FALSE(messageframe::Fits(payload));
    EXPECT_FALSE(messageframe::Encode(payload, frame));
    EXPECT_EQ(frame, "untouched");
}

}  // namespace
