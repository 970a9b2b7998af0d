/*
 * Holds a message type and a map of UTF-8 keys to byte-string values, with typed setters and
 * getters that store numbers and booleans as text. On the wire a message is the type in decimal
 * followed by "%%"-separated key and value pairs; a value that cannot travel as text goes in
 * base64 under its key plus "#base64". Parse reads that text back, decoding such values, and can
 * move the text's own buffer into its largest value instead of copying it. A Parse that fails
 * leaves the type and parameters as they were.
 */
#include "harness/MessageData.h"

#include "core/Base64.h"
#include "core/NumberText.h"
#include "core/Xml2Document.h"
#include "harness/MessageTokenizer.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Bucket-count hint for the parameter map: no message carries more parameters.
constexpr size_t kParameterBuckets = 100;

constexpr std::string_view kSeparator = "%%";
// No type needs more characters; a longer first token is refused before it
// is converted.
constexpr size_t kLongestType = 32;
// Values shorter than this are copied out of a received text.
constexpr size_t kTakeOverBytes = 64 * 1024;
// Appended to the key of a value that travels in base64.
constexpr std::string_view kBase64Suffix = "#base64";

// Four characters per started group of three bytes: 4 bytes give (4 + 2) / 3 x 4 = 8.
size_t Base64Length(size_t bytes)
{
    return (bytes + 2) / 3 * 4;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Replaces each value that arrived in base64 by its bytes under its own key;
// false when one does not decode.
bool DecodeBase64Values(MessageData::Parameters& parameters)
{
    // The keys are collected first because the loop below inserts and erases entries, which would
    // upset an iteration over the same map.
    std::vector<std::string> encoded;
    for (const auto& parameter : parameters) {
        if (EndsWith(parameter.first, kBase64Suffix))
            encoded.push_back(parameter.first);
    }
    for (const std::string& key : encoded) {
        const std::string& text = parameters[key];
        // Room for three bytes per four characters plus three spare, so 8 characters give 9 bytes.
        std::string bytes(text.size() / 4 * 3 + 3, '\0');
        const long length = Base64Decode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                                         static_cast<long>(text.size()));
        // An empty text decodes to an empty value even when the decoder reports an error.
        if (length < 0 && !text.empty())
            return false;
        bytes.resize(length < 0 ? 0 : static_cast<size_t>(length));
        // The decoded bytes go under the key without its suffix, replacing a plain value of that
        // key if one came too.
        parameters[key.substr(0, key.size() - kBase64Suffix.size())] = std::move(bytes);
        parameters.erase(key);
    }
    return true;
}

}  // namespace

MessageData::MessageData(int type)
    : type_(type), parameters_(kParameterBuckets)
{
}

// The copy gets the same bucket hint as a fresh message before the entries are inserted.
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
    return SetUtf8(key, value.utf8_string());
}

bool MessageData::SetUtf8(const wxString& key, std::string value)
{
    parameters_[key.utf8_string()] = std::move(value);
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
    return SetUtf8(key, value ? "true" : "false");
}

bool MessageData::SetXml(const wxString& key, const Xml2Document& document)
{
    // Without a root the dump would be a bare declaration, which reads back
    // as no document at all.
    return SetUtf8(key, document.GetRoot().IsValid() ? document.ToUtf8(true) : std::string());
}

const std::string* MessageData::Find(const wxString& key) const
{
    const auto found = parameters_.find(key.utf8_string());
    return found == parameters_.end() ? nullptr : &found->second;
}

bool MessageData::GetString(const wxString& key, wxString& value) const
{
    const std::string* found = Find(key);
    if (!found)
        return false;
    value = wxString::FromUTF8(found->data(), found->size());
    return true;
}

bool MessageData::GetUtf8(const wxString& key, std::string_view& value) const
{
    const std::string* found = Find(key);
    if (!found)
        return false;
    value = *found;
    return true;
}

bool MessageData::GetInt(const wxString& key, int& value) const
{
    const std::string* found = Find(key);
    return found && numbertext::ToInt(wxString::FromUTF8(*found), value);
}

bool MessageData::GetLong(const wxString& key, long& value) const
{
    const std::string* found = Find(key);
    return found && numbertext::ToLong(wxString::FromUTF8(*found), value);
}

bool MessageData::GetDouble(const wxString& key, double& value) const
{
    const std::string* found = Find(key);
    return found && numbertext::ToDouble(wxString::FromUTF8(*found), value);
}

bool MessageData::GetBool(const wxString& key, bool& value) const
{
    const std::string* found = Find(key);
    if (!found)
        return false;
    // Only the exact texts "true" and "false" are accepted; anything else fails and leaves value
    // unchanged.
    if (*found == "true")
        value = true;
    else if (*found == "false")
        value = false;
    else
        return false;
    return true;
}

bool MessageData::GetXml(const wxString& key, Xml2Document& document) const
{
    const std::string* found = Find(key);
    return found && document.LoadFromUtf8(*found, true);
}

void MessageData::Clear()
{
    parameters_.clear();
}

bool MessageData::IsResponseTo(int requestType) const
{
    // The request bit and the response bit are masked off their own sides, so a type answers a
    // request when the remaining bits match.
    return (requestType & ~MessageType::RequestBit) == (type_ & ~MessageType::ResponseBit);
}

bool MessageData::IsPowerAction(int type)
{
    return type == MessageType::RequestReboot || type == MessageType::RequestOff || type == MessageType::RequestSleep;
}

int MessageData::ResponseType(int type)
{
    // Types without the request bit have no response type and give 0.
    if ((type & MessageType::RequestBit) == 0)
        return 0;
    return (type & ~MessageType::RequestBit) | MessageType::ResponseBit;
}

bool MessageData::CarriesAsText(std::string_view value)
{
    // A value goes as text only when no separator can be read out of it: it holds no "%%" and no
    // NUL, and it does not end in '%', which would run into the following "%%" separator, so "50%"
    // travels in base64.
    return value.find(kSeparator) == std::string_view::npos && (value.empty() || value.back() != '%') &&
           value.find('\0') == std::string_view::npos;
}

size_t MessageData::TextLength() const
{
    // The count matches what AppendText writes, so the reserve there is exact: each parameter adds
    // two separators, its key, and either its value or the suffix plus the base64 length.
    size_t length = std::to_string(type_).size();
    for (const auto& parameter : parameters_) {
        length += 2 * kSeparator.size() + parameter.first.size();
        if (CarriesAsText(parameter.second))
            length += parameter.second.size();
        else
            length += kBase64Suffix.size() + Base64Length(parameter.second.size());
    }
    return length;
}

void MessageData::AppendText(std::string& text) const
{
    text.reserve(text.size() + TextLength());
    text += std::to_string(type_);
    // Parameters come out in the map's iteration order; Parse rebuilds a map, so the order carries
    // no meaning.
    for (const auto& parameter : parameters_) {
        text += kSeparator;
        text += parameter.first;
        if (CarriesAsText(parameter.second)) {
            text += kSeparator;
            text += parameter.second;
        } else {
            text += kBase64Suffix;
            text += kSeparator;
            text += Base64EncodeToAscii(reinterpret_cast<const unsigned char*>(parameter.second.data()),
                                        parameter.second.size());
        }
    }
}

void MessageData::ToString(std::string& text) const
{
    text.clear();
    AppendText(text);
}

bool MessageData::Parse(std::string&& text)
{
    MessageTokenizer tokenizer(text, kSeparator);
    const std::string_view first = tokenizer.GetNextToken();
    int type = 0;
    // The type token must be at most kLongestType characters and convert to an int, otherwise
    // nothing changes.
    if (first.size() > kLongestType || !numbertext::ToInt(wxString::FromUTF8(first.data(), first.size()), type))
        return false;

    // The longest value is found first: when it is most of the text, it
    // takes over the text's buffer instead of being copied out of it.
    // A message with a value in base64 (a short text, as a rule) is copied:
    // the text stays whole until every such value has decoded.
    std::string_view longest;
    bool anyBase64 = false;
    // The scan runs on a copy of the tokenizer so that the real one still starts at the first key.
    for (MessageTokenizer scan = tokenizer; scan.HasMoreTokens();) {
        anyBase64 = EndsWith(scan.GetNextToken(), kBase64Suffix) || anyBase64;
        const std::string_view value = scan.GetNextToken();
        if (value.size() > longest.size())
            longest = value;
    }
    // For example, a 200 KiB text whose largest value is 150 KiB qualifies: 150 KiB is at least 64
    // KiB, and twice it exceeds 200 KiB.
    const bool takeOver = !anyBase64 && longest.size() >= kTakeOverBytes && longest.size() * 2 >= text.size();

    Parameters parameters(kParameterBuckets);
    std::string* takenBy = nullptr;
    while (tokenizer.HasMoreTokens()) {
        std::string& stored = parameters[std::string(tokenizer.GetNextToken())];
        const std::string_view value = tokenizer.GetNextToken();
        // The value is recognised by its position in the text, not its content, so an equal value
        // elsewhere is copied. Its slot stays empty until the loop ends, since the other views
        // still point into text.
        if (takeOver && value.data() == longest.data()) {
            stored.clear();
            takenBy = &stored;
        } else {
            stored.assign(value);
            // A repeated key keeps the value stored last.
            if (takenBy == &stored)
                takenBy = nullptr;
        }
    }
    if (anyBase64 && !DecodeBase64Values(parameters))
        return false;
    if (takenBy) {
        const size_t length = longest.size();
        // The text is cut down to the longest value by erasing what comes before it and truncating
        // what follows, then moved into its slot.
        text.erase(0, static_cast<size_t>(longest.data() - text.data()));
        text.resize(length);
        *takenBy = std::move(text);
    }
    type_ = type;
    parameters_ = std::move(parameters);
    return true;
}
