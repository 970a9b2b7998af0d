#pragma once
// The base of every signed XML file of the system (result, controller state,
// scenario, aggregation and harness state files).
//
// A ConfigFile owns one Xml2Document. It reads and writes it with schema
// validation, checks the root element's name, and signs and verifies one
// element of it (the root element for an empty path) with a key text; the
// system's files use key 4 (GetKey in KeyFile.h). After a failed Load or
// Read it holds no document, and Save, Sign, CheckSig, Parse and Serialize
// fail until the next successful one. Saving replaces the file atomically:
// a failed save leaves the previous file as it was.
//
// Subclasses name the root element in their constructor, fill the document
// in Serialize and read it back in Parse; ReadSigned and WriteSigned run the
// usual steps and tell which one failed, so that each file type reports it
// in its own words.

#include "core/Xml2Document.h"

#include <wx/string.h>

#include <memory>
#include <string_view>

class ConfigFile {
public:
    // A document of XML version "1.0", encoding "UTF-8", root element "config".
    ConfigFile();
    virtual ~ConfigFile();

    virtual bool CheckSig(const wxString& keyText, const wxString& elementPath);
    virtual bool Sign(const wxString& keyText, const wxString& elementPath);
    // Replaces the document by one parsed from the text and validated; with a
    // root name, the root element must carry exactly that name.
    virtual bool Load(const wxString& text, const wxString& rootName);
    // The same for a text in UTF-8, read as it is.
    bool LoadUtf8(std::string_view text, const wxString& rootName);
    // The same for a file (environment references in its name expanded).
    virtual bool Read(const wxString& fileName, const wxString& rootName);
    virtual bool Save(const wxString& fileName);
    virtual Xml2Document* GetDocument();
    virtual bool Parse();
    virtual bool Serialize();

    enum class ReadStep { kDone, kMissing, kRead, kSignature, kParse };
    enum class WriteStep { kDone, kSerialize, kSign, kSave };
    // File exists (as named, not expanded), Read, CheckSig with key 4 when
    // `verify`, Parse; stops at the first step that fails and returns it.
    ReadStep ReadSigned(const wxString& fileName, const wxString& rootName, const wxString& signedPath, bool verify);
    // The same for the bytes of a file held in memory (no file is read or
    // written), read as the file would be.
    ReadStep ReadSignedBytes(std::string_view bytes, const wxString& rootName, const wxString& signedPath,
                             bool verify);
    // Serialize, Sign with key 4, then this class's atomic Save (never an
    // override, so an override of Save may run these steps); stops at the
    // first failing step.
    WriteStep WriteSigned(const wxString& fileName, const wxString& signedPath);

    // Renames a file that cannot be read or verified to "<name>.bad" (or
    // "<name>.bad2", ... when that exists) with a warning that says what is
    // wrong with it (`why`), so that it is kept for inspection and no longer
    // stands in the way. Returns the new name, empty when the file could not
    // be moved.
    static wxString MoveAside(const wxString& fileName, const wxString& why = "cannot be used");
    // The name MoveAside would give the file now.
    static wxString MoveAsideTarget(const wxString& fileName);

protected:
    // Replaces the document by an empty one (version "1.0", encoding "UTF-8",
    // no root element) for a Serialize that builds its document afresh.
    Xml2Document& NewDocument();

private:
    // The steps of ReadSigned after the document was read (`read`).
    ReadStep VerifyAndParse(bool read, const wxString& signedPath, bool verify);
    bool Accept(bool parsed, const wxString& rootName, const wxString& caller, const wxString& invalidMessage);

    std::unique_ptr<Xml2Document> document_;
};

// Signs one element of an XML file in place with a key text (for the
// installation: key 4 over the element that the file type signs, see the
// file types). The file is read with validation, so its schema must lie
// along the schema folders; with a root name the root must match. True when
// the file was signed and saved.
bool SignXmlFile(const wxString& fileName, const wxString& keyText, const wxString& elementPath,
                 const wxString& rootName = wxString());
