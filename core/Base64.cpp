/*
 * Converts between bytes and Base64 text in the standard alphabet. The encoder packs up to three
 * bytes into a 24-bit group and emits four characters, padding a short last group with "=". The
 * decoder collects six bits per character and writes three bytes per full group. It finishes a
 * padded last group after the loop, and the mode decides whether characters outside the alphabet
 * are skipped or fail.
 */
#include "core/Base64.h"

#include <cstring>
#include <string>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int AlphabetValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsWhite(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

}  // namespace

long Base64Encode(char* output, size_t outputSize, const unsigned char* bytes, size_t count)
{
    if (bytes == nullptr && count > 0)
        return -1;
    // Four characters per started group of three: 4 bytes give 4 * 2 = 8.
    const size_t needed = 4 * ((count + 2) / 3);
    if (output == nullptr)
        return static_cast<long>(needed);
    if (outputSize < needed)
        return -1;
    size_t out = 0;
    for (size_t i = 0; i < count; i += 3) {
        const size_t left = count - i;
        // A lone last byte 0x4D (left = 1) gives the group 0x4D0000: two characters from it, then
        // "==".
        const unsigned group = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        output[out++] = kAlphabet[(group >> 18) & 0x3F];
        output[out++] = kAlphabet[(group >> 12) & 0x3F];
        output[out++] = left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        output[out++] = left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    // The zero is written only when it fits, so a buffer of exactly the needed size is left
    // unterminated.
    if (out < outputSize)
        output[out] = '\0';
    return static_cast<long>(out);
}

wxString Base64EncodeToString(const unsigned char* bytes, size_t count)
{
    return wxString::FromAscii(Base64EncodeToAscii(bytes, count).c_str());
}

std::string Base64EncodeToAscii(const unsigned char* bytes, size_t count)
{
    // One extra character holds the terminating zero, which the resize then cuts off.
    std::string text(4 * ((count + 2) / 3) + 1, '\0');
    const long written = Base64Encode(&text[0], text.size(), bytes, count);
    if (written < 0)
        return std::string();
    text.resize(static_cast<size_t>(written));
    return text;
}

long Base64Decode(unsigned char* output, size_t outputSize, const char* text, long length, Base64DecodeMode mode,
                  long* errorPosition)
{
    if (text == nullptr)
        return -1;
    const size_t size = length < 0 ? strlen(text) : static_cast<size_t>(length);
    const auto fail = [errorPosition](size_t position) {
        if (errorPosition != nullptr)
            *errorPosition = static_cast<long>(position);
        return -1L;
    };
    size_t written = 0;
    unsigned group = 0;
    int inGroup = 0;      // alphabet characters of the current group
    int padding = 0;      // "=" seen in the current group
    bool ended = false;   // a padded group ended the data
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        const int value = AlphabetValue(c);
        if (c == '=') {
            // "=" must follow at least two characters of its group and may not come after the data
            // has ended.
            if (ended || inGroup < 2)
                return fail(i);
            ++padding;
            if (inGroup + padding == 4)
                ended = true;
            continue;
        }
        if (value < 0) {
            const bool skip = mode == kBase64SkipAll || (mode == kBase64SkipWhite && IsWhite(c));
            if (!skip)
                return fail(i);
            continue;
        }
        // An alphabet character after "=" fails, so padding can only close the data.
        if (padding > 0)
            return fail(i);
        group = (group << 6) | static_cast<unsigned>(value);
        if (++inGroup == 4) {
            if (written + 3 > outputSize)
                return fail(i);
            output[written++] = static_cast<unsigned char>(group >> 16);
            output[written++] = static_cast<unsigned char>(group >> 8);
            output[written++] = static_cast<unsigned char>(group);
            group = 0;
            inGroup = 0;
        }
    }
    if (inGroup == 0)
        return static_cast<long>(written);
    // A short group without enough padding, such as "QQ" alone, is unfinished and fails at the end
    // of the text.
    if (!ended)
        return fail(size);
    // A padded group: two characters give one byte, three give two.
    const size_t bytes = static_cast<size_t>(inGroup - 1);
    if (written + bytes > outputSize)
        return fail(size);
    // Moves the partial group into the top bits. For "QQ==", 16 << 6 | 16 = 0x410 is shifted by 12
    // to 0x410000, which yields the single byte 0x41.
    group <<= 6 * (4 - inGroup);
    output[written++] = static_cast<unsigned char>(group >> 16);
    if (bytes == 2)
        output[written++] = static_cast<unsigned char>(group >> 8);
    return static_cast<long>(written);
}
