#pragma once
// The steps shared by the signed file types of the run, and the lines with
// which each type reports, in its own words, the step that failed.

#include "core/ConfigFile.h"

#include <wx/string.h>

// The lines of one file type. Each is a format whose first "%s" is the
// operation's name; all but `signature` take the file name as a second "%s".
struct ReadFailureTexts {
    const char* missing;
    const char* unreadable;
    const char* signature;
    const char* parse;
};

struct WriteFailureTexts {
    const char* serialize;
    const char* sign;
    const char* save;
};

// Gives a new, empty document the root element and the schema of a file
// type; false when they cannot be made.
bool StartSignedDocument(Xml2Document& document, const wxString& rootName, const wxString& schemaFile);

// True for a completed step; otherwise logs the line of the failed step,
// as an error when `asError`, else at verbose level, and returns false.
bool ReportRead(ConfigFile::ReadStep step, const ReadFailureTexts& texts, const wxString& where,
                const wxString& fileName, bool asError);
bool ReportWrite(ConfigFile::WriteStep step, const WriteFailureTexts& texts, const wxString& where,
                 const wxString& fileName, bool asError);
