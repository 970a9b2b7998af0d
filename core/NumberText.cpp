#include "core/NumberText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cwchar>

namespace numbertext {

namespace {

// "%f" writes six decimals.
constexpr int kDefaultDecimals = 6;

// Created once on first use and never freed, so every call shares one C-locale object; the
// function-local static makes that first creation thread-safe.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// `convert` is the C library's strtol or strtod in the C locale.
template <typename T, typename Convert>
bool Read(const wxString& text, T& value, Convert convert)
{
    const wchar_t* start = text.wc_str();
    wchar_t* end = nullptr;
    // errno is saved and cleared so that a leftover ERANGE from an earlier call cannot make this
    // read look out of range, then restored so callers see errno unchanged.
    const int savedErrno = errno;
    errno = 0;
    value = convert(start, &end);
    const bool inRange = errno != ERANGE;
    errno = savedErrno;
    // The text must be non-empty and fully consumed: "12abc" stops at 'a' and gives false with
    // value 12, and " 7 " fails on the trailing space although leading space is skipped.
    return inRange && !text.empty() && end == start + text.length();
}

// Keeps `value` unless the whole text reads as an acceptable number.
template <typename T, typename Reader>
bool AssignWhole(const wxString& text, T& value, Reader read)
{
    // Parsing into a temporary is what keeps `value` as it was on failure, since the To functions
    // always write their result.
    T parsed{};
    if (!read(text, parsed))
        return false;
    value = parsed;
    return true;
}

}  // namespace

bool ToLong(const wxString& text, long& value)
{
    return Read(text, value, [](const wchar_t* start, wchar_t** end) { return wcstol_l(start, end, 10, CLocale()); });
}

bool ToDouble(const wxString& text, double& value)
{
    return Read(text, value, [](const wchar_t* start, wchar_t** end) { return wcstod_l(start, end, CLocale()); });
}

bool ToInt(const wxString& text, int& value)
{
    long wide = 0;
    bool valid = ToLong(text, wide);
    // Where long is wider than int, an out-of-range value is clamped: "3000000000" reads as a
    // valid long, then becomes INT_MAX and false.
    if (wide > INT_MAX) {
        wide = INT_MAX;
        valid = false;
    } else if (wide < INT_MIN) {
        wide = INT_MIN;
        valid = false;
    }
    value = static_cast<int>(wide);
    return valid;
}

int LeadingInt(const wxString& text)
{
    int value = 0;
    ToInt(text, value);
    return value;
}

double LeadingDouble(const wxString& text)
{
    double value = 0;
    ToDouble(text, value);
    return std::isfinite(value) ? value : 0;
}

bool WholeInt(const wxString& text, int& value)
{
    return AssignWhole(text, value, ToInt);
}

bool WholeLong(const wxString& text, long& value)
{
    return AssignWhole(text, value, ToLong);
}

bool WholeDouble(const wxString& text, double& value)
{
    return AssignWhole(text, value, [](const wxString& whole, double& parsed) {
        return ToDouble(whole, parsed) && std::isfinite(parsed);
    });
}

wxString FromInt(int value)
{
    return FromLong(value);
}

wxString FromLong(long value)
{
    // 24 characters hold any 64-bit long; "-9223372036854775808" is 20, so to_chars cannot run out
    // of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return wxString::FromAscii(buffer, result.ptr - buffer);
}

wxString FromDouble(double value)
{
    return Fixed(value, kDefaultDecimals);
}

wxString Fixed(double value, int decimals)
{
    // A double has at most 309 digits before the point.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When to_chars reports an error, such as too little room for the requested decimals, the
    // empty text is returned rather than a partial number.
    return result.ec == std::errc() ? wxString::FromAscii(buffer, result.ptr - buffer) : wxString();
}

}  // namespace numbertext
