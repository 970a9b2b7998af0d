#pragma once
// Text at the boundary to libxml2.
//
// Inside the system text is wxString; libxml2 keeps UTF-8. Every text handed
// to the library goes through ToXmlString, which escapes each character
// outside printable ASCII as a decimal character reference ("&#233;"), so the
// library only ever sees ASCII. Operations that interpret references (element
// content) turn the escapes back into the characters; operations that store
// text literally (attribute values, literal text nodes) keep the escapes as
// they are. Characters that XML 1.0 does not allow anywhere are dropped on the
// way in, so a file that the system writes always parses again.

#include <libxml/xmlstring.h>
#include <wx/string.h>

#include <memory>
#include <string>

// True for the characters an XML 1.0 document may hold: tab, line feed,
// carriage return, U+0020-U+D7FF, U+E000-U+FFFD and U+10000-U+10FFFF.
bool IsXmlChar(wxUniChar::value_type codePoint);

// Every code point below 32 or above 126 becomes "&#N;" with its decimal
// number (a character beyond U+FFFF is one reference, never two surrogate
// halves); characters 32 to 126 pass unchanged, "&", "<" and ">" included.
// Characters that XML forbids are dropped.
wxString EscapeXmlChars(const wxString& text);

// The escaped text (plain ASCII), as EscapeXmlChars gives it.
std::string ToXmlString(const wxString& text);
// The escaped text for the library operations that interpret references
// (element content): as ToXmlString, with "&" written as "&amp;" so that an
// ampersand of the text stays an ampersand.
std::string ToXmlContent(const wxString& text);
// The text as UTF-8 without escaping, forbidden characters dropped (CDATA
// sections, which take no references).
std::string ToXmlUtf8(const wxString& text);

// A std::string as the library's character type (the library copies it).
inline const xmlChar* XmlChars(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Text from the library (UTF-8) as wxString; no text gives the empty text.
wxString FromXmlString(const xmlChar* text);
wxString FromXmlString(const char* text, size_t length);

// Owns a text that the library allocated (xmlGetProp, xmlNodeGetContent, ...).
struct XmlFree {
    void operator()(xmlChar* text) const;
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

// The library's text as wxString, freeing it.
wxString TakeXmlString(xmlChar* text);
