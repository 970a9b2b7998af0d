#pragma once
// Process-wide set-up of libxml2 shared by documents and schemas.

namespace xmllibrary {

// Initialises the parser once per process, refuses external resources that
// are not local files (no network access ever), and routes the library's
// error messages of the calling thread (and of threads started later) to the
// log at verbose level, one line per record: the file, the line and the
// reason, never the document's text. Cheap to call again.
void Initialise();

// The libxml2 error callback for schema parsing and validation: collects the
// message pieces of its own pending line and logs each line at verbose level.
void SchemaMessage(void* context, const char* format, ...);

}  // namespace xmllibrary
