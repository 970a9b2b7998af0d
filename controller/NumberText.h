#pragma once
// Numbers in the run files, read and written the same under every locale.

#include <wx/string.h>

namespace numbertext {

// The decimal integer at the start of the text (after blanks); 0 when the
// text does not start with one.
long LeadingLong(const wxString& text);
// The decimal number at the start of the text (after blanks); 0 when the
// text does not start with a finite number.
double LeadingDouble(const wxString& text);
// True and the value when the whole text is one decimal integer.
bool WholeLong(const wxString& text, long& value);
// True and the value when the whole text is one finite decimal number.
bool WholeDouble(const wxString& text, double& value);
// The value with a fixed number of decimals ("%.*f" in the C locale).
wxString Fixed(double value, int decimals);

}  // namespace numbertext
