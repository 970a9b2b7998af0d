#pragma once
// Choosing the report parser from the report's "Title".

#include "sysdesc/SysDesParse.h"

#include <memory>

namespace sysdesparsers {

// The number of report versions known (indexes 0 to kVersionCount - 1).
constexpr int kVersionCount = 23;

// The index of the exactly (case-sensitively) equal known title; 0, the
// oldest version, for an empty or unknown title.
int IndexOfTitle(const wxString& title);
// The title of a known version.
wxString TitleOf(int index);
// The parser of the version with that index on the document.
std::unique_ptr<SysDesParse> Create(int index, Xml2Document& document);

}  // namespace sysdesparsers
