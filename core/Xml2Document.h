#pragma once
// One XML document over libxml2.
//
// The ok flag: once a load or a schema validation fails, every operation does
// nothing and returns its empty result (empty text, invalid node, empty list,
// false, or -1 for a save) until the next successful load.
//
// Documents of the system declare the product namespace (kProductNamespaceUri)
// as their default namespace. Element paths are written without prefixes:
// when the root element is in a namespace without prefix, every step of an
// XPath expression is put under the prefix "vantreo", bound to the product
// namespace ("/results/data" is evaluated as "/vantreo:results/vantreo:data").
// Attribute tests therefore belong inside predicates ("/a/b[@id='x']").
//
// Every text passes the library boundary through XmlString.h.

#include "core/Xml2Node.h"
#include "core/XmlString.h"

#include <libxml/tree.h>
#include <wx/string.h>

#include <string>
#include <string_view>
#include <vector>

// The product namespace URI: default namespace of the system's documents and
// target namespace of its schema files.
extern const char* const kProductNamespaceUri;
// The prefix under which XPath queries reach the product namespace.
extern const char* const kProductNamespacePrefix;

// The bitmap document carries a JPEG image and its size (see FromImage).
struct JpegImage {
    std::vector<unsigned char> jpeg;
    int width = 0;
    int height = 0;
};

class Xml2Document {
public:
    // An empty document of XML version "1.0", no encoding, ok.
    Xml2Document();
    ~Xml2Document();
    Xml2Document(const Xml2Document&) = delete;
    Xml2Document& operator=(const Xml2Document&) = delete;

    // Parses a file (blank text dropped, no network, no external entities)
    // in place of the held document; with `validate` validates it at once
    // (Validate). Returns IsOk().
    bool Load(const wxString& fileName, bool validate);
    // The same for XML held in a text.
    bool LoadFromString(const wxString& text, bool validate);
    // The same for XML in UTF-8 bytes, whatever its declaration names.
    bool LoadFromUtf8(std::string_view bytes, bool validate);
    // The same for the bytes of a file held in memory, read as Load reads
    // the file (in the encoding its declaration names).
    bool LoadFromFileBytes(std::string_view bytes, bool validate);
    // Writes the document indented in its encoding (UTF-8 when it names
    // none), atomically (platform/AtomicFile.h). Returns the number of bytes written,
    // -1 when the document is not usable or the file cannot be written.
    long Save(const wxString& fileName);
    // The whole document with its XML declaration; indented with `format`.
    wxString ToString(bool format) const;
    // The same in UTF-8, without a decoded copy of a document that may be large.
    std::string ToUtf8(bool format) const;
    // A node and its subtree, indented from level 0.
    wxString NodeToString(const Xml2Node& node);

    wxString GetEncoding() const { return encoding_; }
    void SetEncoding(const wxString& encoding) { encoding_ = encoding; }
    void SetVersion(const wxString& version);

    Xml2Node GetRoot() const;
    // Makes the node the root element; returns the former root (which stays
    // owned by this document).
    Xml2Node SetRoot(const Xml2Node& node);
    // Declares the product namespace as default namespace of the root element
    // (moving the root into it) and names the schema file in xsi:schemaLocation.
    bool SetSchema(const wxString& schemaFile);

    // XPath under the prefix rule; an empty list or invalid node when nothing
    // matches or the expression fails (logged as a warning). Without a context
    // node only absolute expressions select anything.
    Xml2NodeList SelectNodes(const Xml2Node& context, const wxString& expression) const;
    Xml2NodeList SelectNodes(const wxString& expression) const;
    Xml2Node XPath(const Xml2Node& context, const wxString& expression) const;
    Xml2Node SelectNode(const wxString& expression) const;

    // Makes sure the element of an absolute slash path ("/a/b/c") exists,
    // creating missing elements below the existing root in its namespace.
    bool CreateNode(const wxString& path);
    // CreateNode, then sets the element's content (Xml2Node::SetContent).
    bool SetNodeContent(const wxString& path, const wxString& text);
    wxString GetNodeContent(const wxString& expression) const;

    // Validates against the schema named by the root element (Xml2Schema)
    // and stores the result in the ok flag; false without a document.
    bool Validate();
    bool IsOk() const { return doc_ != nullptr && ok_; }

    // Signs one element (the root for an empty path) with a key text: its
    // last child "signature" receives the SHA-1 (UTF-16LE, hex) of the
    // element serialised with the key's digest in place of the signature.
    // The implementation is in Xml2Signature.cpp.
    bool Sign(const wxString& keyText, const wxString& elementPath);
    bool VerifySignature(const wxString& keyText, const wxString& elementPath);

    // The bitmap document: root "bitmap" with "data" (CDATA, Base64 of the
    // JPEG bytes), "width", "height" and "datasize". ToImage gives the image
    // only when the data decodes to datasize bytes that are one whole JPEG
    // image of that width and height.
    bool FromImage(const JpegImage& image, bool validate);
    bool ToImage(JpegImage& image) const;
    // The image of a bitmap document given as UTF-8 bytes, as LoadFromUtf8
    // and ToImage would give it, but the data's CDATA section is decoded
    // where it lies in `bytes`: the library parses the document without it
    // (which is held afterwards), so that a capture is neither copied nor
    // held to the library's limit on the length of one text (10,000,000
    // bytes, a JPEG image of about 7.5 MB).
    bool ImageFromUtf8(std::string_view bytes, JpegImage& image);

    // The library document (no ownership), or none.
    xmlDocPtr GetRaw() const { return doc_; }
    // The document of a library node's tree, when an Xml2Document holds it.
    static Xml2Document* OwnerOf(xmlNodePtr node);
    // Keeps a node unlinked from this document's tree until the document
    // goes; it is freed then unless it was linked into a tree again.
    void Adopt(xmlNodePtr node);

private:
    bool Parse(xmlDocPtr parsed, bool validate);
    // Parses bytes in the named encoding (null: as their declaration names).
    bool ParseBytes(std::string_view bytes, const char* encoding, bool validate);
    // The bitmap document's width, height and datasize, once its data too is
    // known to be there (each missing element logged).
    bool ReadImageValues(wxString (&values)[3]) const;
    void Replace(xmlDocPtr doc);
    wxString DumpToText(const char* bytes, size_t length) const;
    // The library's bytes of ToString (in the document's encoding) and of
    // NodeToString (always UTF-8), with their length; none on failure.
    XmlText DumpDocument(bool format, size_t& length) const;
    XmlText DumpNode(const Xml2Node& node, size_t& length);
    Xml2Node FindElement(const wxString& elementPath) const;
    // The SHA-1 (UTF-16LE, hex) of the element as ToString(true) gives it
    // for the root, as NodeToString otherwise; taken from the library's
    // UTF-8 bytes, without a decoded copy of a document that may be large.
    wxString SignatureDigest(const Xml2Node& element);
    Xml2NodeList Evaluate(const Xml2Node& context, const wxString& expression, const char* caller) const;

    xmlDocPtr doc_ = nullptr;
    std::vector<xmlNodePtr> orphans_;
    wxString encoding_;
    bool ok_ = true;
};
