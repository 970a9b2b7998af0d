/*
 * Validates an Xml2Document against the XSD that its root's schemaLocation attribute names as
 * "namespace file". The file must be a bare name, looked up in a process-wide folder list. The
 * first match is read, parsed as a schema, and the document is validated against it, with valid_
 * recording the result. The folder list is guarded by a mutex and rebuilt whenever BENCHMARK_DIR
 * has changed. Library messages go to xmllibrary::ErrorMessage.
 */
#include "core/Xml2Schema.h"

#include "core/Utils.h"
#include "core/Xml2Document.h"
#include "core/XmlLibrary.h"
#include "platform/Environment.h"

#include <libxml/parser.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>
#include <mutex>

namespace {

// Colon-separated folders tried in order: first the one under BENCHMARK_DIR, then two relative to
// the working folder, then the working folder itself.
constexpr const char* kSchemaFolders = "%BENCHMARK_DIR%/Config/Schema:../Config/Schema:../../Config/Schema:.";
constexpr const char* kLocationAttribute = "schemaLocation";

// The folder list depends on BENCHMARK_DIR; a list built for another value
// (a test's installation that is gone, a program that set the variable after
// its first validation) would look for schemas in the wrong place.
struct SearchPath {
    std::mutex mutex;
    std::unique_ptr<wxArrayString> folders;
    wxString builtFor;
};

SearchPath& TheSearchPath()
{
    // A function-local static, so it is built on first use.
    static SearchPath path;
    return path;
}

// The variable's value, or a text no value can equal when it is unset.
wxString BenchmarkDirNow()
{
    wxString value;
    // The "=" prefix keeps a set but empty variable ("=") apart from an unset one.
    return platform::GetEnv("BENCHMARK_DIR", &value) ? "=" + value : wxString("unset");
}

void BuildLocked(SearchPath& path)
{
    const wxString benchmarkDir = BenchmarkDirNow();
    // The caller must hold the mutex. The list is rebuilt only when there is none or the variable
    // has changed.
    if (path.folders && path.builtFor == benchmarkDir)
        return;
    path.builtFor = benchmarkDir;
    path.folders = std::make_unique<wxArrayString>();
    for (const wxString& piece : SplitString(kSchemaFolders, ":", wxTOKEN_STRTOK))
        path.folders->Add(ExpandEnvVars(piece));
}

// A schema file is named by the document, which may come from anywhere: only
// a plain file name inside the schema folders is acceptable.
bool IsBareFileName(const wxString& file)
{
    // Refuses both platforms' separators and ':' (drive letters): "a.xsd" passes, "../a.xsd" does
    // not.
    return file != "." && file != ".." && file.find_first_of("/\\:") == wxString::npos;
}

// Deleters for unique_ptr, so every library object is freed on each early return.
struct SchemaParserFree {
    void operator()(xmlSchemaParserCtxtPtr context) const { xmlSchemaFreeParserCtxt(context); }
};
struct SchemaFree {
    void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
};
struct ValidCtxtFree {
    void operator()(xmlSchemaValidCtxtPtr context) const { xmlSchemaFreeValidCtxt(context); }
};
struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

}  // namespace

// Only a reference is kept, so the document must outlive this object.
Xml2Schema::Xml2Schema(const Xml2Document& document) : document_(document)
{
    BuildSearchPath();
}

void Xml2Schema::BuildSearchPath()
{
    SearchPath& path = TheSearchPath();
    const std::lock_guard<std::mutex> lock(path.mutex);
    BuildLocked(path);
}

void Xml2Schema::FreeSearchPath()
{
    SearchPath& path = TheSearchPath();
    const std::lock_guard<std::mutex> lock(path.mutex);
    // With no list, the next BuildLocked builds one again.
    path.folders.reset();
}

wxArrayString Xml2Schema::GetSearchPath()
{
    SearchPath& path = TheSearchPath();
    const std::lock_guard<std::mutex> lock(path.mutex);
    BuildLocked(path);
    // Returns a copy, so callers iterate without holding the lock.
    return *path.folders;
}

wxString Xml2Schema::GetSchemaLocation() const
{
    const Xml2Node root = document_.GetRoot();
    // Lookup is by local name, so xsi:schemaLocation matches.
    return root.GetAttribute(kLocationAttribute);
}

bool Xml2Schema::SplitSchemaLocation(const wxString& location, wxString& ns, wxString& file)
{
    // Splits at the first space or tab: "ns b.xsd" gives ns "ns" and file "b.xsd". Text without
    // either separator is refused.
    const size_t split = location.find_first_of(" \t");
    if (split == wxString::npos || location.find(" \t", split) != wxString::npos)
        return false;
    ns = location.Left(split);
    file = location.Mid(split + 1);
    return true;
}

bool Xml2Schema::HasSchema() const
{
    const Xml2Node root = document_.GetRoot();
    // A missing attribute is not logged; an empty or malformed one is.
    if (!root.HasAttribute(kLocationAttribute))
        return false;
    const wxString location = GetSchemaLocation();
    if (location.empty()) {
        wxLogError("Xml2Schema::HasSchema attribute %s in %s is empty", kLocationAttribute, root.GetName());
        return false;
    }
    wxString ns, file;
    if (!SplitSchemaLocation(location, ns, file)) {
        wxLogError("Xml2Schema::HasSchema attribute %s in %s has invalid format: '%s'", kLocationAttribute,
                   root.GetName(), location);
        return false;
    }
    return true;
}

wxString Xml2Schema::GetSchemaFile() const
{
    wxString ns, file;
    // When splitting fails, file stays empty, and FindSchemaFile answers that with the empty text.
    SplitSchemaLocation(GetSchemaLocation(), ns, file);
    return file;
}

wxString Xml2Schema::FindSchemaFile(const wxString& file)
{
    if (file.empty())
        return wxString();
    // The first folder that holds the file wins.
    for (const wxString& folder : GetSearchPath()) {
        const wxFileName candidate(folder, file);
        if (candidate.FileExists())
            return candidate.GetFullPath();
    }
    return wxString();
}

bool Xml2Schema::Validate()
{
    valid_ = false;
    // With no usable location (missing, empty or malformed) the document counts as valid.
    if (!HasSchema()) {
        valid_ = true;
        return valid_;
    }
    const wxString file = GetSchemaFile();
    if (!IsBareFileName(file)) {
        wxLogError("Xml2Schema: refused schema location '%s': the schema must be a file name", file);
        return false;
    }
    const wxString path = FindSchemaFile(file);
    if (path.empty())
        return false;
    return ValidateFile(path);
}

bool Xml2Schema::ValidateFile(const wxString& schemaPath)
{
    xmllibrary::Initialise();
    valid_ = false;
    // The schema document is read here rather than by the schema parser so
    // that it gets the same safe options as every other document.
    const std::string path(wxFileName(schemaPath).GetFullPath().fn_str());
    const std::unique_ptr<xmlDoc, DocFree> schemaDoc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
    if (!schemaDoc)
        return false;
    // Declared after schemaDoc, so it is freed before the document it reads.
    const std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(xmlSchemaNewDocParserCtxt(schemaDoc.get()));
    if (!parser)
        return false;
    xmlSchemaSetParserStructuredErrors(parser.get(), xmllibrary::ErrorMessage, nullptr);
    const std::unique_ptr<xmlSchema, SchemaFree> schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return false;
    return RunValidation(schema.get());
}

bool Xml2Schema::RunValidation(xmlSchemaPtr schema)
{
    valid_ = false;
    const std::unique_ptr<xmlSchemaValidCtxt, ValidCtxtFree> validator(xmlSchemaNewValidCtxt(schema));
    // The validation context is only created when there is a document to validate; without one the
    // result is false.
    if (!validator || document_.GetRaw() == nullptr)
        return false;
    xmlSchemaSetValidStructuredErrors(validator.get(), xmllibrary::ErrorMessage, nullptr);
    // Only 0 counts as valid: validation errors and internal failures both give false.
    valid_ = xmlSchemaValidateDoc(validator.get(), document_.GetRaw()) == 0;
    return valid_;
}
