#pragma once
// Numbers in files and messages, written and read the same under every
// locale. A German desktop switches GTK programs to its locale, and then
// wxString::FromCDouble writes "0,07"; nothing here looks at the locale.
//
// Reading follows the C library's base-10 conversions (strtol, strtod) in
// the C locale: optional leading white space and sign, then the leading
// numeric part.

#include <wx/string.h>

namespace numbertext {

// The converted value always goes to `value`: the leading numeric part, 0
// when there is none, the limit on overflow. True only when the whole,
// non-empty text was the number and it was in range.
bool ToInt(const wxString& text, int& value);
bool ToLong(const wxString& text, long& value);
bool ToDouble(const wxString& text, double& value);

// The leading number of the text; 0 when it does not start with one (or,
// for LeadingDouble, with a finite one), the limit on overflow for LeadingInt.
int LeadingInt(const wxString& text);
double LeadingDouble(const wxString& text);

// True and the value when the whole text is one number in range (and, for
// WholeDouble, finite); otherwise `value` stays as it was.
bool WholeInt(const wxString& text, int& value);
bool WholeLong(const wxString& text, long& value);
bool WholeDouble(const wxString& text, double& value);

// "%d", "%ld" and "%f" as the C locale writes them.
wxString FromInt(int value);
wxString FromLong(long value);
wxString FromDouble(double value);
// The value with a fixed number of decimals ("%.*f" in the C locale).
wxString Fixed(double value, int decimals);

}  // namespace numbertext
