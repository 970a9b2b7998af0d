#pragma once
// The building blocks that every section of the report page shares.
//
// The page is laid out for the printable width of a portrait Letter page in
// points (612 less two margins of 28.35); every width is a fraction of it,
// truncated to an integer.
//
// The page's non-breaking spaces and registered marks are the characters
// themselves: element content written through Xml2Node keeps an ampersand an
// ampersand, so an entity name could not pass through it.

#include "core/Xml2Node.h"

#include <wx/string.h>

namespace reportmarkup {

constexpr double kLayoutWidth = 555.3;

constexpr wchar_t kNonBreakingSpace = 0x00A0;
constexpr wchar_t kRegisteredSign = 0x00AE;

// The width of a column of that fraction of the layout width, as an attribute.
wxString Width(double fraction);

// "table" with border "1", cellspacing "1", cellpadding "5", align "center"
// and the whole layout width, appended to the body.
Xml2Node AddStandardTable(Xml2Node body);

// A "p" and a "br" appended to the body, with these contents.
void AddGap(Xml2Node body, const wxString& paragraph, const wxString& lineBreak);

// "colgroup" with one "col" per width fraction.
void AddColumns(Xml2Node parent, std::initializer_list<double> fractions);

}  // namespace reportmarkup
