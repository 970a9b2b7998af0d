#include "controller/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace numbertext {

namespace {

// The text as bytes, without leading blanks and without one leading "+",
// which std::from_chars does not take but the file formats allow.
std::string NumberBytes(const wxString& text)
{
    std::string bytes = text.ToStdString(wxConvUTF8);
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    bytes.erase(0, start == std::string::npos ? bytes.size() : start);
    if (!bytes.empty() && bytes[0] == '+')
        bytes.erase(0, 1);
    return bytes;
}

// Parses a number at the start of the text; `whole` is set when nothing
// follows it.
template <typename T>
bool ParseStart(const wxString& text, T& value, bool& whole)
{
    const std::string bytes = NumberBytes(text);
    const char* end = bytes.data() + bytes.size();
    const auto result = std::from_chars(bytes.data(), end, value);
    if (result.ec != std::errc())
        return false;
    whole = result.ptr == end;
    return true;
}

bool IsFinite(double value)
{
    return std::isfinite(value);
}

bool IsFinite(long)
{
    return true;
}

template <typename T>
T Leading(const wxString& text)
{
    T value{};
    bool whole = false;
    return ParseStart(text, value, whole) && IsFinite(value) ? value : T{};
}

template <typename T>
bool Whole(const wxString& text, T& value)
{
    T parsed{};
    bool whole = false;
    if (!ParseStart(text, parsed, whole) || !whole || !IsFinite(parsed))
        return false;
    value = parsed;
    return true;
}

}  // namespace

long LeadingLong(const wxString& text)
{
    return Leading<long>(text);
}

double LeadingDouble(const wxString& text)
{
    return Leading<double>(text);
}

bool WholeLong(const wxString& text, long& value)
{
    return Whole(text, value);
}

bool WholeDouble(const wxString& text, double& value)
{
    return Whole(text, value);
}

wxString Fixed(double value, int decimals)
{
    // std::to_chars ignores the C locale; wxString::FromCDouble does not
    // here: under a decimal-comma locale it writes "0,07".
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return wxString();
    return wxString(buffer, result.ptr - buffer);
}

}  // namespace numbertext
