#include "harness/MessageData.h"

#include "core/NumberText.h"
#include "core/Xml2Document.h"
#include "harness/MessageTokenizer.h"

#include <utility>

namespace {

// Bucket-count hint for the parameter map: no message carries more parameters.
constexpr size_t kParameterBuckets = 100;

const wxString kSeparator = "%%";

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
    return SetString(key, numbertext::FromInt(value));
}

bool MessageData::SetLong(const wxString& key, long value)
{
    return SetString(key, numbertext::FromLong(value));
}

bool MessageData::SetDouble(const wxString& key, double value)
{
    return SetString(key, numbertext::FromDouble(value));
}

bool MessageData::SetBool(const wxString& key, bool value)
{
    return SetString(key, value ? "true" : "false");
}

bool MessageData::SetXml(const wxString& key, const Xml2Document& document)
{
    // Without a root the dump would be a bare declaration, which reads back
    // as no document at all.
    return SetString(key, document.GetRoot().IsValid() ? document.ToString(true) : wxString());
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
    return found != parameters_.end() && numbertext::ToInt(found->second, value);
}

bool MessageData::GetLong(const wxString& key, long& value) const
{
    const auto found = parameters_.find(key);
    return found != parameters_.end() && numbertext::ToLong(found->second, value);
}

bool MessageData::GetDouble(const wxString& key, double& value) const
{
    const auto found = parameters_.find(key);
    return found != parameters_.end() && numbertext::ToDouble(found->second, value);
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

bool MessageData::GetXml(const wxString& key, Xml2Document& document) const
{
    const auto found = parameters_.find(key);
    return found != parameters_.end() && document.LoadFromString(found->second, true);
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
    text = numbertext::FromInt(type_);
    for (const auto& parameter : parameters_)
        text << kSeparator << parameter.first << kSeparator << parameter.second;
}

bool MessageData::Parse(const wxString& text)
{
    MessageTokenizer tokenizer(text, kSeparator);
    int type = 0;
    if (!numbertext::ToInt(tokenizer.GetNextToken(), type))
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
