#pragma once
// The files the core tests compare against (key file, test vectors, signed
// golden copies), kept with the test sources.

#include <wx/string.h>

namespace coretest {

inline wxString FixturePath(const wxString& name)
{
    return wxString(TW_SOURCE_DIR) + "/tests/core/fixtures/" + name;
}

}  // namespace coretest
