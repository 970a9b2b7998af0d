/*
 * Checks the digest, key stretching, key derivation and file and text encryption functions against
 * reference vectors that are read once per suite from a fixture file, with the keys taken from the
 * fixture key file. SetUpTestSuite fills the static map and key strings before any test runs.
 * Vector looks a name up in that map and turns a missing name into a test failure plus an empty
 * string, so a renamed vector fails loudly instead of being compared against nothing.
 */
#include "core/Crypto.h"
#include "core/KeyFile.h"

#include "tests/core/Fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include <map>

using coretest::FixturePath;
using testsupport::TempFolder;

namespace {

// The vectors that fixtures/make_vectors.py computed with hashlib and openssl.
class CryptoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Each line is split at its first equals sign into a name and a value. Lines without one
        // are skipped, and a repeated name keeps its last value. The '\0' escape argument leaves
        // backslashes in values as they are.
        for (const wxString& line : wxSplit(TempFolder::Read(FixturePath("vectors.txt")), '\n', '\0')) {
            const int equals = line.Find('=');
            if (equals != wxNOT_FOUND)
                vectors[line.Left(equals)] = line.Mid(equals + 1);
        }
        KeyFile keys;
        // Key numbers 2, 3 and 4 of the fixture key file supply the pass phrase, the salt and the
        // signing key. A failed read stops the setup here, with the key file's error in the
        // message.
        ASSERT_TRUE(keys.Read(FixturePath("keys"))) << keys.GetError();
        passPhrase = keys.GetKey(2);
        salt = keys.GetKey(3);
        signingKey = keys.GetKey(4);
    }

    static wxString Vector(const wxString& name)
    {
        const auto found = vectors.find(name);
        EXPECT_NE(found, vectors.end()) << name;
        return found == vectors.end() ? wxString() : found->second;
    }

    static std::map<wxString, wxString> vectors;
    static wxString passPhrase, salt, signingKey;
};

std::map<wxString, wxString> CryptoTest::vectors;
wxString CryptoTest::passPhrase, CryptoTest::salt, CryptoTest::signingKey;

TEST_F(CryptoTest, StringSha1DigestsUtf16CodeUnits)
{
    EXPECT_EQ(StringSha1(""), Vector("sha1.empty"));
    EXPECT_EQ(StringSha1("a"), Vector("sha1.a"));
    // These are the same bytes as the mixed case of the UTF-8 test, so both digest functions must
    // agree on the one vector.
    EXPECT_EQ(StringSha1(wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n")),
              Vector("sha1.mixed"));
    // The digest stops at the first zero character.
    EXPECT_EQ(StringSha1(wxString("a") + wxUniChar(0) + "b"), Vector("sha1.a"));
}

TEST_F(CryptoTest, Utf8Sha1GivesTheDigestOfTheDecodedText)
{
    // The same text as the mixed StringSha1 case, so both functions share the expected digest.
    const std::string mixed = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n";
    // Long enough to be digested in several pieces, a pair of units split
    // across a piece's end.
    std::string long_text(16381, 'x');
    // The 16381 'x' units come first, so the surrogate pair of the four-byte sequence falls at
    // units 16381 and 16382. The expected value is StringSha1 over the whole decoded text, so the
    // digest built in pieces must equal the one built in one go.
    long_text += "\xF0\x9F\x98\x80" + mixed;
    // An empty expected value stands for failure: invalid UTF-8 gives no digest at all, not the
    // digest of some partial text. The three-byte case with a zero byte in the middle must end its
    // digest at that byte, as StringSha1 does.
    const struct {
        std::string bytes;
        wxString expected;
    } cases[] = {
        {"", Vector("sha1.empty")},
        {"a", Vector("sha1.a")},
        {mixed, Vector("sha1.mixed")},
        {std::string("a\0b", 3), Vector("sha1.a")},
        {long_text, StringSha1(wxString::FromUTF8(long_text))},
        // The first and last code points of three and four bytes.
        {"\xE0\xA0\x80", StringSha1(wxString(wxUniChar(0x800)))},
        {"\xF4\x8F\xBF\xBF", StringSha1(wxString(wxUniChar(0x10FFFF)))},
        // Not UTF-8: a cut sequence, a stray continuation byte, overlong
        // forms, an encoded surrogate, values above U+10FFFF and the lead
        // bytes that only start such values.
        {"a\xC3", ""},
        {"\x80", ""},
        {"\xC0\xAF", ""},
        {"\xE0\x80\xAF", ""},
        {"\xE0\x9F\xBF", ""},
        {"\xF0\x8F\xBF\xBF", ""},
        {"\xED\xA0\x80", ""},
        {"\xF4\x90\x80\x80", ""},
        {"\xF5\x80\x80\x80", ""},
        {"\xF7\xBF\xBF\xBF", ""},
    };
    for (const auto& c : cases) {
        // Failures are labelled by the byte count of the case.
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(c.expected, Utf8Sha1(c.bytes.data(), c.bytes.size()));
    }
}

TEST_F(CryptoTest, StretchKeyMatchesTheReference)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    struct Case {
        size_t length;
        int rounds;
    };
    // Each case names its vector from the length and the rounds, so {45, 3} is compared with
    // stretch.abc.45.3.
    for (const Case c : {Case{16, 1}, Case{16, 2}, Case{32, 200}, Case{45, 3}}) {
        SCOPED_TRACE(c.length);
        const SecureBytes out = StretchKey(abc, sizeof abc, c.length, c.rounds);
        EXPECT_EQ(BytesToHex(out, out.size()), Vector(wxString::Format("stretch.abc.%zu.%d", c.length, c.rounds)));
    }
}

TEST_F(CryptoTest, DerivedKeysMatchTheReference)
{
    SecureBytes key, iv;
    ASSERT_TRUE(DeriveKey16(signingKey, key));
    EXPECT_EQ(BytesToHex(key, key.size()), Vector("derive16.key4"));
    ASSERT_TRUE(DeriveKeyAndIv(passPhrase, salt, key, iv));
    EXPECT_EQ(BytesToHex(key, key.size()), Vector("derive.key"));
    EXPECT_EQ(BytesToHex(iv, iv.size()), Vector("derive.iv"));

    // An empty signing key, an empty salt and an empty pass phrase each make derivation return
    // false.
    EXPECT_FALSE(DeriveKey16("", key));
    EXPECT_FALSE(DeriveKeyAndIv(passPhrase, "", key, iv));
    EXPECT_FALSE(DeriveKeyAndIv("", salt, key, iv));
}

TEST_F(CryptoTest, DecryptsAndEncryptsFilesLikeTheReference)
{
    TempFolder dir;
    // Both fixture sizes are checked in both directions, byte for byte. The output paths are
    // reused, so each pass overwrites the files of the one before.
    for (const char* size : {"17", "100"}) {
        SCOPED_TRACE(size);
        const wxString plain = FixturePath(wxString("plain-") + size + ".bin");
        const wxString cipher = FixturePath(wxString("cipher-") + size + ".bin");
        ASSERT_TRUE(DecryptFile(cipher, dir.File("plain"), passPhrase, salt));
        EXPECT_EQ(TempFolder::ReadBytes(dir.File("plain")), TempFolder::ReadBytes(plain));
        ASSERT_TRUE(EncryptFile(plain, dir.File("cipher"), passPhrase, salt));
        EXPECT_EQ(TempFolder::ReadBytes(dir.File("cipher")), TempFolder::ReadBytes(cipher));
    }
    // In place, as the harness decrypts scenario files.
    const wxString inPlace = dir.File("scenario");
    TempFolder::WriteBytes(inPlace, TempFolder::ReadBytes(FixturePath("cipher-100.bin")));
    ASSERT_TRUE(DecryptFile(inPlace, inPlace, passPhrase, salt));
    EXPECT_EQ(TempFolder::ReadBytes(inPlace), TempFolder::ReadBytes(FixturePath("plain-100.bin")));
}

TEST_F(CryptoTest, FailedDecryptionLeavesTheOutputAlone)
{
    TempFolder dir;
    const wxString output = dir.Write("out", "previous");
    // An empty salt, a missing input and an output in a folder that does not exist each fail, and
    // none of them touches the file that holds "previous".
    EXPECT_FALSE(DecryptFile(FixturePath("cipher-17.bin"), output, passPhrase, ""));
    EXPECT_FALSE(DecryptFile(dir.File("missing"), output, passPhrase, salt));
    EXPECT_FALSE(DecryptFile(FixturePath("cipher-17.bin"), dir.File("no/such/folder"), passPhrase, salt));
    EXPECT_EQ(TempFolder::ReadBytes(output), "previous");
}

TEST_F(CryptoTest, EncryptTextMatchesTheReference)
{
    const std::vector<unsigned char> cipher =
        EncryptText(wxString::FromUTF8("Owner \xC3\xA9t\xC3\xA9 \xE6\x97\xA5"), passPhrase, salt);
    EXPECT_EQ(BytesToHex(cipher.data(), cipher.size()), Vector("encrypttext"));
    // An empty salt gives an empty result rather than a cipher text.
    EXPECT_TRUE(EncryptText("x", passPhrase, "").empty());
}

TEST_F(CryptoTest, FileSha1)
{
    TempFolder dir;
    wxString hex;
    EXPECT_TRUE(FileSha1(dir.Write("empty", ""), hex));
    EXPECT_EQ(hex, Vector("sha1.empty"));
    EXPECT_TRUE(FileSha1(dir.Write("abc", "abc"), hex));
    // The standard SHA-1 digest of "abc", which does not depend on the vector file.
    EXPECT_EQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_FALSE(FileSha1(dir.File("missing"), hex));
    // hex still held the digest of "abc" before this call, so this shows that a failure clears the
    // output.
    EXPECT_TRUE(hex.empty());
}

}  // namespace
