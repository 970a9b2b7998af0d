#pragma once
// Validation of a document against the XML Schema file that its root element
// names in xsi:schemaLocation ("<namespace> <file>").
//
// The file is looked up by its bare name along the schema folders
// "%BENCHMARK_DIR%/Config/Schema", "../Config/Schema", "../../Config/Schema"
// and "." (relative folders from the working directory), first match wins.
// A location whose file part is not a bare file name (a path separator, "."
// or "..", a URL scheme) is refused and the document is invalid. Schemas are
// read without network access and without loading external entities.
//
// A document that names no schema is valid; one whose schema file is in no
// folder, or does not parse, is invalid.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <libxml/xmlschemas.h>

class Xml2Document;

class Xml2Schema {
public:
    // The document is not owned. Builds the folder list if there is none.
    explicit Xml2Schema(const Xml2Document& document);

    bool Validate();
    bool IsValid() const { return valid_; }
    // True when the root element carries a well-formed schema location.
    bool HasSchema() const;
    wxString GetSchemaLocation() const;
    // Splits at the first blank or tab; false when there is none or a blank
    // followed by a tab comes after it.
    static bool SplitSchemaLocation(const wxString& location, wxString& ns, wxString& file);
    wxString GetSchemaFile() const;
    // The first existing folder/file along the folder list; empty when none.
    static wxString FindSchemaFile(const wxString& file);
    bool ValidateFile(const wxString& schemaPath);

    // The process-wide folder list, built on first use and built again when
    // BENCHMARK_DIR has changed since.
    static wxArrayString GetSearchPath();
    static void BuildSearchPath();
    // Forgets the folder list; the next validation builds it again.
    static void FreeSearchPath();

private:
    bool RunValidation(xmlSchemaPtr schema);

    const Xml2Document& document_;
    bool valid_ = false;
};
