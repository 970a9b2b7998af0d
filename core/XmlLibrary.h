#pragma once
// Process-wide set-up of libxml2 shared by documents and schemas.

#include <libxml/xmlerror.h>

namespace xmllibrary {

// Initialises the parser once per process, refuses external resources that
// are not local files (no network access ever), and routes the library's
// error messages of the calling thread (and of threads started later) to the
// log at verbose level, one line per record: the file, the line and the
// reason, never the document's text. Cheap to call again.
void Initialise();

// The libxml2 error callback (for parsing, schemas and validation): logs
// where a record arose and why at verbose level, never the line of the
// document it arose in, which the library's generic messages quote (the
// document may be any file, a secret one too).
void ErrorMessage(void* context, xmlErrorPtr error);

}  // namespace xmllibrary
