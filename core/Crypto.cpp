/*
 * Turns texts into UTF-16LE bytes and feeds them either to SHA-1 or to StretchKey, whose output
 * becomes a 16-byte key or an AES key plus vector. The file and text ciphers take their key and
 * vector from DeriveKeyAndIv and run AES in CFB mode. TransformFile streams a file through either
 * direction into an AtomicFile, so only a fully processed file is committed. Crypto++ exceptions
 * are caught at the public entry points and turned into an empty or false result.
 */
#include "core/Crypto.h"

#include "platform/AtomicFile.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kStretchIterations = 200;
constexpr size_t kBlockSize = 16;

struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};

// Writes one 16-bit unit low byte first: 'A' (0x41) becomes 0x41 then 0x00. The caller must have
// room for two bytes at used.
void AppendUnit(SecureBytes& out, size_t& used, unsigned unit)
{
    out[used++] = static_cast<CryptoPP::byte>(unit & 0xFF);
    out[used++] = static_cast<CryptoPP::byte>(unit >> 8);
}

// Runs the whole input file through an AES-CFB direction into the output.
template <typename Mode>
bool TransformFile(const wxString& input, const wxString& output, const wxString& passPhrase, const wxString& salt)
{
    SecureBytes key, iv;
    if (!DeriveKeyAndIv(passPhrase, salt, key, iv))
        return false;
    const std::string inPath(wxFileName(input).GetFullPath().fn_str());
    const std::unique_ptr<FILE, FileClose> in(fopen(inPath.c_str(), "rb"));
    if (!in)
        return false;
    platform::AtomicFile out(wxFileName(output).GetFullPath());
    if (!out.IsOpen())
        return false;
    // CFB runs as a stream cipher, so a last chunk shorter than 16 bytes is processed as it is,
    // and the output stays exactly as long as the input.
    try {
        Mode cipher(key, key.size(), iv);
        CryptoPP::byte chunk[kBlockSize];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, in.get())) > 0) {
            cipher.ProcessData(chunk, chunk, got);
            // Any return before Commit leaves the AtomicFile uncommitted, so the output is
            // replaced only after the whole input has gone through.
            if (!out.Write(chunk, got))
                return false;
        }
        CryptoPP::SecureWipeArray(chunk, sizeof chunk);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    // fread returns 0 both at end of file and on a read error, so ferror decides whether the loop
    // ended cleanly before Commit is tried.
    return !ferror(in.get()) && out.Commit();
}

}  // namespace

wxString BytesToHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return wxString::FromAscii(hex.c_str());
}

SecureBytes ToUtf16Le(const wxString& text)
{
    // Four bytes per character is the most a character can need (a surrogate pair); the resize
    // below cuts the block down to what was written.
    SecureBytes out(text.length() * 4);
    size_t used = 0;
    for (const wxUniChar ch : text) {
        const wxUniChar::value_type cp = ch.GetValue();
        if (cp == 0)
            break;
        // Example: U+1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, give 0xD83D and its
        // low ten bits, 0x200, give 0xDE00, written as 3D D8 00 DE.
        if (cp >= 0x10000) {
            AppendUnit(out, used, 0xD800 + ((cp - 0x10000) >> 10));
            AppendUnit(out, used, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, used, cp);
        }
    }
    out.resize(used);
    return out;
}

bool FileSha1(const wxString& fileName, wxString& hex)
{
    hex.clear();
    const std::string path(wxFileName(fileName).GetFullPath().fn_str());
    const std::unique_ptr<FILE, FileClose> file(fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    try {
        CryptoPP::SHA1 sha;
        unsigned char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file.get())) > 0)
            sha.Update(buffer, got);
        if (ferror(file.get()))
            return false;
        CryptoPP::byte digest[CryptoPP::SHA1::DIGESTSIZE];
        sha.Final(digest);
        hex = BytesToHex(digest, sizeof digest);
    } catch (const CryptoPP::Exception&) {
        hex.clear();
        return false;
    }
    return true;
}

wxString StringSha1(const wxString& text)
{
    try {
        // Hashes the same UTF-16LE bytes as Utf8Sha1, so both give one digest for the same text.
        const SecureBytes units = ToUtf16Le(text);
        CryptoPP::byte digest[CryptoPP::SHA1::DIGESTSIZE];
        CryptoPP::SHA1().CalculateDigest(digest, units, units.size());
        return BytesToHex(digest, sizeof digest);
    } catch (const CryptoPP::Exception&) {
        return wxString();
    }
}

namespace {

// The code point of the UTF-8 sequence at `at` (advanced past it); -1 for an
// invalid, overlong or cut sequence, a surrogate or a value beyond U+10FFFF.
long NextCodePoint(const unsigned char* bytes, size_t length, size_t& at)
{
    // Example: E2 82 AC has lead 0xE2, so two continuation bytes follow. The value grows 0x2,
    // 0x82, 0x20AC, which is at least 0x800 and is accepted. An overlong C0 80 decodes to 0, below
    // 0x80, and returns -1. A lone continuation byte such as 0x80 matches no lead pattern.
    const unsigned lead = bytes[at++];
    if (lead < 0x80)
        return lead;
    int more = 0;
    unsigned long cp = 0;
    unsigned long least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (; more > 0; --more) {
        if (at >= length || (bytes[at] & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (bytes[at++] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return static_cast<long>(cp);
}

}  // namespace

wxString Utf8Sha1(const char* bytes, size_t length)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    // Up to two code units per code point; flushed before it can overflow.
    CryptoPP::byte units[16384];
    size_t used = 0;
    try {
        CryptoPP::SHA1 sha;
        for (size_t at = 0; at < length;) {
            const long cp = NextCodePoint(in, length, at);
            if (cp < 0)
                return wxString();
            // As for a wxString: the text ends at its first zero character.
            if (cp == 0)
                break;
            if (cp >= 0x10000) {
                const unsigned high = 0xD800 + ((cp - 0x10000) >> 10);
                const unsigned low = 0xDC00 + ((cp - 0x10000) & 0x3FF);
                units[used++] = high & 0xFF, units[used++] = high >> 8;
                units[used++] = low & 0xFF, units[used++] = low >> 8;
            } else {
                units[used++] = cp & 0xFF, units[used++] = static_cast<CryptoPP::byte>(cp >> 8);
            }
            // After this check used is at most 16380, so the next code point's four bytes at most
            // fill the 16384-byte buffer exactly.
            if (used > sizeof units - 4) {
                sha.Update(units, used);
                used = 0;
            }
        }
        sha.Update(units, used);
        CryptoPP::byte digest[CryptoPP::SHA1::DIGESTSIZE];
        sha.Final(digest);
        return BytesToHex(digest, sizeof digest);
    } catch (const CryptoPP::Exception&) {
        return wxString();
    }
}

SecureBytes StretchKey(const unsigned char* input, size_t length, size_t outputLength, int iterations)
{
    constexpr size_t kDigest = CryptoPP::SHA1::DIGESTSIZE;
    // Rounds up to whole 20-byte SHA-1 blocks: 16 becomes 20 and 32 becomes 40. The extra bytes
    // take part in every later round and are cut off only at the end.
    const size_t rounded = (outputLength + kDigest - 1) / kDigest * kDigest;
    SecureBytes stretched(rounded);
    SecureBytes previous(rounded);
    CryptoPP::SHA1 sha;
    for (size_t i = 0; i < outputLength; i += kDigest) {
        // The second counter byte is the block's byte offset i mod 256, not its index: 0 and 20
        // for a 40-byte buffer. Final also resets sha, so one object serves every block.
        const CryptoPP::byte counter[2] = {0, static_cast<CryptoPP::byte>(i % 256)};
        sha.Update(counter, sizeof counter);
        sha.Update(input, length);
        sha.Final(stretched + i);
    }
    for (int round = 1; round < iterations; ++round) {
        // The copy is needed because each block hashes the whole previous round while stretched is
        // overwritten block by block. With iterations of 1 or less, only the first pass runs.
        previous = stretched;
        for (size_t i = 0; i < rounded; i += kDigest) {
            const CryptoPP::byte counter[2] = {0, static_cast<CryptoPP::byte>(i % 256)};
            sha.Update(counter, sizeof counter);
            sha.Update(previous, previous.size());
            sha.Final(stretched + i);
        }
    }
    stretched.resize(outputLength);
    return stretched;
}

bool DeriveKey16(const wxString& text, SecureBytes& key)
{
    const SecureBytes units = ToUtf16Le(text);
    if (units.empty())
        return false;
    try {
        key = StretchKey(units, units.size(), 16, kStretchIterations);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    return true;
}

wxString KeyDigestHex(const wxString& keyText)
{
    SecureBytes key;
    if (!DeriveKey16(keyText, key))
        return wxString();
    return BytesToHex(key, key.size());
}

bool DeriveKeyAndIv(const wxString& passPhrase, const wxString& salt, SecureBytes& key, SecureBytes& iv)
{
    const SecureBytes pass = ToUtf16Le(passPhrase);
    const SecureBytes saltUnits = ToUtf16Le(salt);
    if (pass.empty() || saltUnits.empty())
        return false;
    try {
        SecureBytes joined(pass.size() + saltUnits.size());
        std::copy(pass.begin(), pass.end(), joined.begin());
        std::copy(saltUnits.begin(), saltUnits.end(), joined.begin() + pass.size());
        // Pass phrase and salt bytes are joined with no separator and stretched to 32 bytes (40
        // before the cut): bytes 0-15 become the key and bytes 16-31 the vector.
        const SecureBytes stretched = StretchKey(joined, joined.size(), 2 * kBlockSize, kStretchIterations);
        key.Assign(stretched, kBlockSize);
        iv.Assign(stretched + kBlockSize, kBlockSize);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    return true;
}

bool DecryptFile(const wxString& input, const wxString& output, const wxString& passPhrase, const wxString& salt)
{
    return TransformFile<CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption>(input, output, passPhrase, salt);
}

bool EncryptFile(const wxString& input, const wxString& output, const wxString& passPhrase, const wxString& salt)
{
    return TransformFile<CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption>(input, output, passPhrase, salt);
}

std::vector<unsigned char> EncryptText(const wxString& text, const wxString& passPhrase, const wxString& salt)
{
    SecureBytes key, iv;
    if (!DeriveKeyAndIv(passPhrase, salt, key, iv))
        return {};
    const SecureBytes plain = ToUtf16Le(text);
    // CFB needs no padding, so the cipher text is as long as the plain bytes. An empty text gives
    // an empty vector, the same result as a failure.
    std::vector<unsigned char> cipherText(plain.size());
    try {
        CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption cipher(key, key.size(), iv);
        cipher.ProcessData(cipherText.data(), plain, plain.size());
    } catch (const CryptoPP::Exception&) {
        return {};
    }
    return cipherText;
}
