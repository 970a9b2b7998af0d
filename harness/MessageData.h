#pragma once
// The payload of every message between the controller and the harness: a
// message type (MessageType) and named text parameters. Typed setters store
// every value as text; numbers are written and read in the C locale whatever
// the user's locale is.
//
// Text form: the decimal type, then for each parameter "%%", key, "%%", value,
// in the map's order (receivers accept any order). Nothing is escaped: a
// value that the plain form cannot carry (one that holds "%%" or a zero byte,
// or ends with "%", such as a script's error text "disk at 100%") would cut
// the text at the wrong place and shift every key behind it. Such a value
// travels in base64 under its key with "#base64" appended, which both ends
// read back to the value under its own key; every other value keeps its
// plain form.
//
// Keys and values are kept as UTF-8, the form they travel in: the text
// accessors convert on demand, and a long value (a scenario, a screen
// capture) is read as bytes (GetUtf8) without ever being widened.

#include "harness/MessageType.h"

#include <wx/string.h>

#include <string>
#include <string_view>
#include <unordered_map>

class Xml2Document;

class MessageData {
public:
    // UTF-8 keys and values.
    using Parameters = std::unordered_map<std::string, std::string>;

    explicit MessageData(int type = 0);
    MessageData(const MessageData& other);
    MessageData& operator=(const MessageData& other);
    MessageData(MessageData&& other) noexcept = default;
    MessageData& operator=(MessageData&& other) noexcept = default;

    void SetType(int type) { type_ = type; }
    int GetType() const { return type_; }

    // Each stores the value under the key, replacing an existing one, and
    // returns true.
    bool SetString(const wxString& key, const wxString& value);
    // The value as UTF-8 bytes, which it must be.
    bool SetUtf8(const wxString& key, std::string value);
    bool SetText(const wxString& key, const wchar_t* value);  // null stores ""
    bool SetInt(const wxString& key, int value);               // "%d"
    bool SetLong(const wxString& key, long value);             // "%ld"
    bool SetDouble(const wxString& key, double value);         // "%f"
    bool SetBool(const wxString& key, bool value);             // "true"/"false"
    // The whole document with its declaration, indented; a document without
    // a root element (or an unusable one) gives the empty text.
    bool SetXml(const wxString& key, const Xml2Document& document);

    // Each returns false when the key is missing and then leaves the output
    // untouched. The number getters always write the converted value (the
    // leading numeric part, 0 when there is none, the limit on overflow) and
    // return true only when the whole, non-empty text was a number in range.
    bool GetString(const wxString& key, wxString& value) const;
    // The stored bytes themselves, valid while the value stays as it is.
    bool GetUtf8(const wxString& key, std::string_view& value) const;
    bool GetInt(const wxString& key, int& value) const;
    bool GetLong(const wxString& key, long& value) const;
    bool GetDouble(const wxString& key, double& value) const;
    // Only the exact texts "true" and "false" are booleans; any other text
    // returns false and leaves the output untouched.
    bool GetBool(const wxString& key, bool& value) const;
    // Loads the value into the document with schema validation; returns the
    // document's ok state.
    bool GetXml(const wxString& key, Xml2Document& document) const;

    const Parameters& GetParameters() const { return parameters_; }
    void Clear();

    bool IsRequest() const { return (type_ & MessageType::RequestBit) != 0; }
    bool IsResponse() const { return (type_ & MessageType::ResponseBit) != 0; }
    bool IsInterrupt() const { return (type_ & MessageType::InterruptBit) != 0; }
    bool IsLog() const { return (type_ & MessageType::LogBit) != 0; }
    bool IsBattery() const { return (type_ & MessageType::BatteryBit) != 0; }
    bool IsStatus() const { return type_ == MessageType::StatusUpdate; }
    // True when this payload answers a request of the given type.
    bool IsResponseTo(int requestType) const;

    // Reboot, power off and sleep: the requests after whose answer the
    // harness closes the channel.
    static bool IsPowerAction(int type);
    // The response type of a request type; 0 for any type that is not a request.
    static int ResponseType(int type);

    // Whether the plain text form carries the value as it is.
    static bool CarriesAsText(std::string_view value);

    // The text form in UTF-8; its length in bytes; appended to a text.
    void ToString(std::string& text) const;
    size_t TextLength() const;
    void AppendText(std::string& text) const;
    // Replaces type and parameters from a text form in UTF-8. A text that
    // does not start with a decimal type ("", "abc", "12abc%%k%%v") is not a
    // message: it is refused with false and the payload stays as it was, as
    // is a value in base64 that does not decode.
    // The longest value takes over the text's own buffer when it is most of
    // it, so that a long message is not held twice; a refused text is left
    // as it was.
    bool Parse(std::string&& text);

private:
    const std::string* Find(const wxString& key) const;

    int type_;
    Parameters parameters_;
};
