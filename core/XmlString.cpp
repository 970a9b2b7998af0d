/*
 * Converts text between wxString and the UTF-8 that libxml2 keeps. Every outgoing path walks the
 * text by code point, joining surrogate pairs, and drops characters that XML 1.0 forbids. It then
 * either escapes everything outside printable ASCII as decimal references or encodes it as raw
 * UTF-8. Text the library allocated is held by XmlText, whose deleter calls xmlFree.
 */
#include "core/XmlString.h"

#include <libxml/globals.h>

namespace {

// Calls `emit` with each code point of the text; wxString on Linux holds
// UTF-32, but a text built from UTF-16 data may still carry surrogate pairs,
// which are joined here so that they escape as one character.
template <typename Emit>
void ForEachCodePoint(const wxString& text, Emit emit)
{
    const wxString::const_iterator end = text.end();
    for (wxString::const_iterator it = text.begin(); it != end; ++it) {
        wxUniChar::value_type cp = (*it).GetValue();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            wxString::const_iterator next = it + 1;
            if (next != end) {
                const wxUniChar::value_type low = (*next).GetValue();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone
                    // high surrogate is emitted unchanged, and IsXmlChar then drops it.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    it = next;
                }
            }
        }
        emit(cp);
    }
}

// Standard UTF-8 by range. For example, U+00E9 becomes 0xC0|(0xE9>>6) = 0xC3 followed by
// 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, wxUniChar::value_type cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string EscapeToAscii(const wxString& text, bool escapeAmpersand)
{
    std::string out;
    // The reserve is only a lower bound, since each escape widens one character to several bytes.
    out.reserve(text.length());
    // Example: "é&\t" with escapeAmpersand gives "&#233;&amp;&#9;"; without it, the "&" passes
    // unchanged.
    ForEachCodePoint(text, [&out, escapeAmpersand](wxUniChar::value_type cp) {
        if (!IsXmlChar(cp))
            return;
        if (cp == '&' && escapeAmpersand) {
            out += "&amp;";
        } else if (cp >= 32 && cp <= 126) {
            out += static_cast<char>(cp);
        } else {
            out += "&#";
            out += std::to_string(cp);
            out += ';';
        }
    });
    return out;
}

}  // namespace

bool IsXmlChar(wxUniChar::value_type cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

wxString EscapeXmlChars(const wxString& text)
{
    return wxString::FromAscii(EscapeToAscii(text, false).c_str());
}

void XmlFree::operator()(xmlChar* text) const
{
    xmlFree(text);
}

std::string ToXmlString(const wxString& text)
{
    return EscapeToAscii(text, false);
}

std::string ToXmlContent(const wxString& text)
{
    return EscapeToAscii(text, true);
}

wxString TakeXmlString(xmlChar* text)
{
    // Owning the pointer frees it on return. A null pointer is never passed to the deleter, and
    // FromXmlString turns it into the empty text.
    const XmlText owned(text);
    return FromXmlString(owned.get());
}

std::string ToXmlUtf8(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    ForEachCodePoint(text, [&out](wxUniChar::value_type cp) {
        if (IsXmlChar(cp))
            AppendUtf8(out, cp);
    });
    return out;
}

wxString FromXmlString(const xmlChar* text)
{
    if (text == nullptr)
        return wxString();
    // This overload relies on the text being NUL-terminated; the two-argument one takes an
    // explicit length instead.
    return wxString::FromUTF8(reinterpret_cast<const char*>(text));
}

wxString FromXmlString(const char* text, size_t length)
{
    if (text == nullptr)
        return wxString();
    return wxString::FromUTF8(text, length);
}
