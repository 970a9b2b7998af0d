#pragma once
// Argument arrays written as a list of UTF-8 literals.

#include <wx/arrstr.h>

#include <initializer_list>

namespace testsupport {

inline wxArrayString Args(std::initializer_list<const char*> items)
{
    wxArrayString args;
    for (const char* item : items)
        args.Add(wxString::FromUTF8(item));
    return args;
}

}  // namespace testsupport
