#include "harness/MessageData.h"

#include "harness/MessageTokenizer.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <utility>

namespace {

// Bucket-count hint for the parameter map: no message carries more parameters.
constexpr size_t kParameterBuckets = 100;

const wxString kSeparator = "%%";

// Numbers cross the message layer in the C locale, whatever the locale of
// the process: a German harness must read "0.070000" as seven hundredths.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The C library's conversion rules: optional leading white space and sign;
// the result is the leading numeric part. Valid only when the whole,
// non-empty text was consumed and the value was in range.
template <typename T, typename Convert>
bool ConvertNumber(const wxString& text, T& value, Convert convert)
{
    const wchar_t* start = text.wc_str();
    wchar_t* end = nullptr;
    errno = 0;
    value = convert(start, &end);
    const bool inRange = errno != ERANGE;
    return inRange && !text.empty() && end == start + text.length();
}

bool ConvertLong(const wxString& text, long& value)
{
    return ConvertNumber(text, value, [](const wchar_t* s, wchar_t** e) { return wcstol_l(s, e, 10, CLocale()); });
}

bool ConvertInt(const wxString& text, int& value)
{
    long wide = 0;
    bool valid = ConvertLong(text, wide);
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

// "%f" as the C locale writes it. wxString::FromCDouble is not enough: it
// writes a decimal comma while a German locale is active.
wxString FormatDouble(double value)
{
    const locale_t previous = uselocale(CLocale());
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    uselocale(previous);
    return wxString::FromAscii(text);
}

bool ConvertDouble(const wxString& text, double& value)
{
    return ConvertNumber(text, value, [](const wchar_t* s, wchar_t** e) { return wcstod_l(s, e, CLocale()); });
}

}  // namespace

MessageData::MessageData(int type)
    : type_(type), parameters_(kParameterBuckets)
{
}

MessageData::MessageData(const MessageData& other)
    : type_(other.type_), parameters_(kParameterBuckets)
{
    parameters_.insert(other.parameters_.begin(), other.parameters_.end());
}

MessageData& MessageData::operator=(const MessageData& other)
{
    if (this != &other) {
        type_ = other.type_;
        parameters_ = other.parameters_;
    }
    return *this;
}

bool MessageData::SetString(const wxString& key, const wxString& value)
{
    parameters_[key] = value;
    return true;
}

bool MessageData::SetText(const wxString& key, const wchar_t* value)
{
    return SetString(key, value ? wxString(value) : wxString());
}

bool MessageData::SetInt(const wxString& key, int value)
{
    return SetString(key, wxString::Format("%d", value));
}

bool MessageData::SetLong(const wxString& key, long value)
{
    return SetString(key, wxString::Format("%ld", value));
}

bool MessageData::SetDouble(const wxString& key, double value)
{
    return SetString(key, FormatDouble(value));
}

bool MessageData::SetBool(const wxString& key, bool value)
{
    return SetString(key, value ? "true" : "false");
}

bool MessageData::GetString(const wxString& key, wxString& value) const
{
    const auto found = parameters_.find(key);
    if (found == parameters_.end())
        return false;
    value = found->second;
    return true;
}

bool MessageData::GetInt(const wxString& key, int& value) const
{
    const auto found = parameters_.find(key);
    return found != parameters_.end() && ConvertInt(found->second, value);
}

bool MessageData::GetLong(const wxString& key, long& value) const
{
    const auto found = parameters_.find(key);
    return found != parameters_.end() && ConvertLong(found->second, value);
}

bool MessageData::GetDouble(const wxString& key, double& value) const
{
    const auto found = parameters_.find(key);
    return found != parameters_.end() && ConvertDouble(found->second, value);
}

bool MessageData::GetBool(const wxString& key, bool& value) const
{
    const auto found = parameters_.find(key);
    if (found == parameters_.end())
        return false;
    if (found->second == "true")
        value = true;
    else if (found->second == "false")
        value = false;
    else
        return false;
    return true;
}

void MessageData::Clear()
{
    parameters_.clear();
}

bool MessageData::IsResponseTo(int requestType) const
{
    return (requestType & ~MessageType::RequestBit) == (type_ & ~MessageType::ResponseBit);
}

bool MessageData::IsPowerAction(int type)
{
    return type == MessageType::RequestReboot || type == MessageType::RequestOff || type == MessageType::RequestSleep;
}

int MessageData::ResponseType(int type)
{
    if ((type & MessageType::RequestBit) == 0)
        return 0;
    return (type & ~MessageType::RequestBit) | MessageType::ResponseBit;
}

void MessageData::ToString(wxString& text) const
{
    text = wxString::Format("%d", type_);
    for (const auto& parameter : parameters_)
        text << kSeparator << parameter.first << kSeparator << parameter.second;
}

bool MessageData::Parse(const wxString& text)
{
    MessageTokenizer tokenizer(text, kSeparator);
    int type = 0;
    if (!ConvertInt(tokenizer.GetNextToken(), type))
        return false;
    Parameters parameters(kParameterBuckets);
    while (tokenizer.HasMoreTokens()) {
        const wxString key = tokenizer.GetNextToken();
        parameters[key] = tokenizer.GetNextToken();
    }
    type_ = type;
    parameters_ = std::move(parameters);
    return true;
}
