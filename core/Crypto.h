#pragma once
// Digests, key derivation and AES-128-CFB file and text encryption.
//
// Texts are always digested and derived from as their UTF-16LE code units
// (two bytes each, characters beyond U+FFFF as surrogate pairs), up to the
// first zero character, never from an 8-bit form. Key material lives in
// CryptoPP::SecByteBlock, which overwrites it with zeros when freed.
//
// Every function reports failure through its result and logs nothing: the
// callers know what failed and say so. Nothing here ever logs a key.

#include <cryptopp/secblock.h>
#include <wx/string.h>

#include <vector>

using SecureBytes = CryptoPP::SecByteBlock;

// Two lower-case hex digits per byte, high nibble first.
wxString BytesToHex(const unsigned char* bytes, size_t count);

// The text's UTF-16LE code units.
SecureBytes ToUtf16Le(const wxString& text);

// SHA-1 of a file's bytes as 40 lower-case hex digits; false when the file
// cannot be read.
bool FileSha1(const wxString& fileName, wxString& hex);
// SHA-1 over the text's UTF-16LE code units, 40 lower-case hex digits.
wxString StringSha1(const wxString& text);
// The same digest of a text given as UTF-8 bytes, taken from them piece by
// piece without the decoded copy; empty when the bytes are not UTF-8.
wxString Utf8Sha1(const char* bytes, size_t length);

// Stretches the input to `outputLength` bytes: each 20-byte block i of a
// buffer is SHA-1(0x00, i mod 256, input), then `iterations` - 1 times each
// block becomes SHA-1(0x00, i mod 256, whole previous buffer).
SecureBytes StretchKey(const unsigned char* input, size_t length, size_t outputLength, int iterations);

// 16 bytes stretched from the text (200 iterations); false for the empty text.
bool DeriveKey16(const wxString& text, SecureBytes& key);
// Those 16 bytes as 32 hex digits: what stands for a key in a keyed digest;
// empty for the empty text.
wxString KeyDigestHex(const wxString& keyText);
// A 16-byte AES key and 16-byte vector stretched from the pass phrase's
// code units followed by the salt's (200 iterations); false when either is empty.
bool DeriveKeyAndIv(const wxString& passPhrase, const wxString& salt, SecureBytes& key, SecureBytes& iv);

// AES-128 in CFB mode with full-block feedback, key and vector from
// DeriveKeyAndIv. The output has exactly the input's length (no padding,
// header or integrity check) and replaces the output file atomically; the
// output may be the input file itself. True on success.
bool DecryptFile(const wxString& input, const wxString& output, const wxString& passPhrase, const wxString& salt);
// The inverse of DecryptFile: how the installation encrypts scenario files.
bool EncryptFile(const wxString& input, const wxString& output, const wxString& passPhrase, const wxString& salt);

// The text's UTF-16LE bytes encrypted as by EncryptFile (2 bytes per code
// unit); empty on failure.
std::vector<unsigned char> EncryptText(const wxString& text, const wxString& passPhrase, const wxString& salt);
