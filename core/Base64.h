#pragma once
// Base64 with the standard alphabet of RFC 4648 and "=" padding.

#include <wx/string.h>

#include <cstddef>
#include <string>

// How Base64Decode treats characters outside the alphabet: "white" ones
// (NUL, tab, line feed, form feed, carriage return, blank) and all others.
enum Base64DecodeMode {
    kBase64Strict = 0,     // white and invalid characters are errors
    kBase64SkipWhite = 1,  // white characters are skipped, invalid ones are errors
    kBase64SkipAll = 2,    // both are skipped
};

// Encodes `count` bytes without line breaks and writes a terminating zero
// when there is room for it. Returns the number of characters (4 per started
// group of 3 bytes); without an output buffer the number it would write; -1
// when the buffer is too small or the input is missing.
long Base64Encode(char* output, size_t outputSize, const unsigned char* bytes, size_t count);
wxString Base64EncodeToString(const unsigned char* bytes, size_t count);
// The same as bytes, for a long text that is not to be widened.
std::string Base64EncodeToAscii(const unsigned char* bytes, size_t count);

// Decodes `length` characters of the text (-1: up to its first zero byte)
// into the output. Returns the number of bytes, or -1 for an error, an
// unfinished last group or an output too small (the offending character's
// position goes to `errorPosition` when given). No text gives -1.
long Base64Decode(unsigned char* output, size_t outputSize, const char* text, long length,
                  Base64DecodeMode mode = kBase64Strict, long* errorPosition = nullptr);
