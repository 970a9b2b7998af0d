// Messages as frames on a stream: the bytes on the wire and cutting them apart.
#include "harness/MessageFrame.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(frame, std::string("\x0f\x00\x00\x00" "8217%%status%%0", 19));

    MessageData text(0x10000);
    text.SetString("scenario", wxString::FromUTF8("Bürö 电池"));
    ASSERT_TRUE(messageframe::Encode(text, frame));
    const std::string body = "65536%%scenario%%" + std::string("B\xc3\xbcr\xc3\xb6 \xe7\x94\xb5\xe6\xb1\xa0");
    EXPECT_EQ(frame, Frame(body));
}

TEST(MessageFrameTest, FramesAreCutOutOfPiecesOfAnySize)
{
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
        EXPECT_FALSE(assembler.Take(text));
    }
}

TEST(MessageFrameTest, AFrameLongerThanTheLimitIsRefusedForGoodAndEarlierFramesStay)
{
    FrameAssembler assembler;
    const uint32_t limit = messageframe::kMaxTextBytes;
    const std::string atLimit("\x00\x00\xc0\x00", 4);  // exactly 12 MiB: waits for its text
    ASSERT_EQ(limit, 0x00c00000u);
    EXPECT_TRUE(assembler.Feed(atLimit.data(), atLimit.size()));

    FrameAssembler refusing;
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
    FrameAssembler assembler(16);
    const std::string frame = Frame("4121%%debug%%true");
    EXPECT_FALSE(assembler.HasPartialFrame());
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
    ASSERT_TRUE(messageframe::Decode(std::string("8217%%status%%0\0junk", 20), payload, problem));
    int status = -1;
    EXPECT_EQ(payload.GetType(), 0x2019);
    EXPECT_TRUE(payload.GetInt("status", status));
    EXPECT_EQ(status, 0);

    const struct {
        std::string bytes;
        const char* problem;
    } refused[] = {{"hello", "not a message"}, {"", "not a message"}, {"4118%%k%%\xff", "not UTF-8"}};
    for (const auto& c : refused) {
        MessageData untouched(0x1016);
        EXPECT_FALSE(messageframe::Decode(c.bytes, untouched, problem)) << c.bytes;
        EXPECT_TRUE(problem.Contains(c.problem)) << problem;
        EXPECT_EQ(untouched.GetType(), 0x1016);
    }
}

}  // namespace
