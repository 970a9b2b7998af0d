/*
 * Wraps a libxml2 document. The class owns one xmlDoc at a time, swapped through Replace, and each
 * xmlDoc's _private pointer names its wrapper. Loading from a file, a wide string or raw bytes
 * always ends in Parse, which sets ok_ and the remembered encoding and may run schema validation;
 * saving and dumping then write in that encoding. Every query goes through Evaluate, which adds
 * the product prefix to each XPath step when the root has a default namespace, so callers write
 * unprefixed paths. CreateNode and SetNodeContent build missing elements along a slash path by
 * using those queries.
 */
#include "core/Xml2Document.h"

#include "core/Utils.h"
#include "core/Xml2Schema.h"
#include "core/XmlLibrary.h"
#include "core/XmlString.h"
#include "platform/AtomicFile.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <memory>

const char* const kProductNamespaceUri = "http://www.tidewell.example/2014";
const char* const kProductNamespacePrefix = "vantreo";

namespace {

// Parsing drops blank text nodes, gives each node its own strings instead of a shared dictionary,
// and refuses network access while loading.
constexpr int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NODICT | XML_PARSE_NONET;
constexpr const char* kSchemaInstanceUri = "http://www.w3.org/2001/XMLSchema-instance";

struct XPathContextFree {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectFree {
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};
struct BufferFree {
    void operator()(xmlBufferPtr buffer) const { xmlBufferFree(buffer); }
};

// Every step after a run of slashes goes under the product prefix, and so
// does a first step that is neither absolute nor relative to ".".
wxString AddProductPrefix(const wxString& expression)
{
    // With prefix P, "/bitmap//data" becomes "/P:bitmap//P:data", "a/b" becomes "P:a/P:b", and
    // "./a" keeps its dot step bare as "./P:a".
    const wxString prefixed = wxString(kProductNamespacePrefix) + ":";
    wxString result;
    const size_t length = expression.length();
    for (size_t i = 0; i < length; ++i) {
        if (expression[i] != '/') {
            result += expression[i];
            continue;
        }
        // A run of slashes such as "//" is copied whole, and the prefix is written once, after the
        // last slash of the run.
        while (i + 1 < length && expression[i + 1] == '/') {
            result += '/';
            ++i;
        }
        result += '/' + prefixed;
    }
    // A first step with neither a leading slash nor a dot is a child step too, and so needs the
    // prefix.
    if (!expression.StartsWith("/") && !expression.StartsWith("."))
        result = prefixed + result;
    return result;
}

std::string EncodingName(const wxString& encoding)
{
    return encoding.utf8_string();
}

// Hands a text to the library piece by piece: it keeps only the pieces it
// has not parsed yet, where reading from memory would copy the whole text
// (twice, as it is decoded from UTF-8 into UTF-8).
int ReadPiece(void* context, char* buffer, int length)
{
    auto& rest = *static_cast<std::string_view*>(context);
    // A negative length is treated as 0; returning 0 tells libxml2 that the text has ended.
    const size_t count = std::min(rest.size(), static_cast<size_t>(std::max(length, 0)));
    std::copy_n(rest.data(), count, buffer);
    // The view lives in the caller's frame and is advanced here, so the next call continues where
    // this one stopped.
    rest.remove_prefix(count);
    return static_cast<int>(count);
}


}  // namespace

Xml2Document::Xml2Document()
{
    // The library is initialised before the first document is made; the new document has version
    // 1.0 and no root.
    xmllibrary::Initialise();
    Replace(xmlNewDoc(XmlChars("1.0")));
}

Xml2Document::~Xml2Document()
{
    // Replacing with null frees the document and every detached node still recorded for it.
    Replace(nullptr);
}

void Xml2Document::Replace(xmlDocPtr doc)
{
    if (doc_ != nullptr) {
        // Only orphans that are still detached and still belong to this document are freed; one
        // inserted again is freed with its tree, so freeing it here as well would free it twice.
        for (const xmlNodePtr orphan : orphans_) {
            if (orphan->parent == nullptr && orphan->doc == doc_)
                xmlFreeNode(orphan);
        }
        xmlFreeDoc(doc_);
    }
    orphans_.clear();
    doc_ = doc;
    // Each libxml2 document points back to its wrapper, which OwnerOf reads from any of its nodes.
    if (doc_ != nullptr)
        doc_->_private = this;
}

Xml2Document* Xml2Document::OwnerOf(xmlNodePtr node)
{
    // Null for a null node or for a node that belongs to no document.
    return node != nullptr && node->doc != nullptr ? static_cast<Xml2Document*>(node->doc->_private) : nullptr;
}

void Xml2Document::Adopt(xmlNodePtr node)
{
    // Only parentless nodes of this document are recorded, to be freed when the document is
    // replaced; attached nodes go with their tree.
    if (node != nullptr && node->doc == doc_ && node->parent == nullptr)
        orphans_.push_back(node);
}

bool Xml2Document::Parse(xmlDocPtr parsed, bool validate)
{
    Replace(parsed);
    // A null parse result, from an unreadable file or text that is not well-formed XML, leaves the
    // wrapper with no document and not ok, and validation is skipped.
    ok_ = doc_ != nullptr;
    // The encoding that libxml2 records for the parsed document is remembered, so saving and
    // dumping later write in the same encoding.
    encoding_ = doc_ != nullptr ? FromXmlString(doc_->encoding) : wxString();
    if (validate && doc_ != nullptr)
        Validate();
    return IsOk();
}

bool Xml2Document::Load(const wxString& fileName, bool validate)
{
    xmllibrary::Initialise();
    // fn_str gives the path in the file system's encoding, which is what xmlReadFile is given.
    const std::string path(wxFileName(fileName).GetFullPath().fn_str());
    const std::string encoding = EncodingName(encoding_);
    // An encoding remembered from an earlier load overrides the file's declaration; with none,
    // libxml2 reads the encoding from the file itself.
    return Parse(xmlReadFile(path.c_str(), encoding.empty() ? nullptr : encoding.c_str(), kParseOptions),
                 validate);
}

bool Xml2Document::LoadFromString(const wxString& text, bool validate)
{
    // The text becomes UTF-8 here whatever its declaration names.
    const wxScopedCharBuffer bytes = text.utf8_str();
    // `bytes` lives until the parse returns, so the view handed down stays valid throughout.
    return LoadFromUtf8(std::string_view(bytes.data(), bytes.length()), validate);
}

bool Xml2Document::LoadFromUtf8(std::string_view bytes, bool validate)
{
    return ParseBytes(bytes, "UTF-8", validate);
}

bool Xml2Document::LoadFromFileBytes(std::string_view bytes, bool validate)
{
    const std::string encoding = EncodingName(encoding_);
    // For raw file contents, a remembered encoding overrides the declaration; otherwise the bytes
    // are read as they declare.
    return ParseBytes(bytes, encoding.empty() ? nullptr : encoding.c_str(), validate);
}

bool Xml2Document::ParseBytes(std::string_view bytes, const char* encoding, bool validate)
{
    xmllibrary::Initialise();
    // `rest` is the state that ReadPiece consumes, and it stays alive until xmlReadIO returns
    // because it is a local here.
    std::string_view rest = bytes;
    return Parse(xmlReadIO(ReadPiece, nullptr, &rest, nullptr, encoding, kParseOptions), validate);
}

long Xml2Document::Save(const wxString& fileName)
{
    // Returns the number of bytes written, or -1 when the document is not ok, could not be
    // serialised, or could not be written.
    if (!IsOk())
        return -1;
    // A document with no recorded encoding is saved as UTF-8, and every save is indented.
    const std::string encoding = EncodingName(encoding_.empty() ? wxString("UTF-8") : encoding_);
    xmlChar* dump = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &dump, &size, encoding.c_str(), 1);
    // Taking ownership of the dump first frees it on every return below.
    const XmlText owned(dump);
    if (dump == nullptr || size <= 0)
        return -1;
    // The bytes go through platform::AtomicFile, and they count as saved only when Commit succeeds
    // as well.
    platform::AtomicFile file(wxFileName(fileName).GetFullPath());
    if (!file.Write(dump, static_cast<size_t>(size)) || !file.Commit())
        return -1;
    return size;
}

wxString Xml2Document::DumpToText(const char* bytes, size_t length) const
{
    // A UTF-8 dump is decoded directly; any other encoding goes through a wxCSConv of the
    // remembered name.
    if (encoding_.empty() || encoding_.IsSameAs("UTF-8", false))
        return FromXmlString(bytes, length);
    return wxString(bytes, wxCSConv(encoding_), length);
}

XmlText Xml2Document::DumpDocument(bool format, size_t& length) const
{
    const std::string encoding = EncodingName(encoding_);
    xmlChar* dump = nullptr;
    int size = 0;
    // An empty encoding passes null to libxml2.
    xmlDocDumpFormatMemoryEnc(doc_, &dump, &size, encoding.empty() ? nullptr : encoding.c_str(), format ? 1 : 0);
    // The length is 0 whenever there is no dump, so it agrees with the null check callers make.
    length = dump != nullptr && size > 0 ? static_cast<size_t>(size) : 0;
    return XmlText(dump);
}

wxString Xml2Document::ToString(bool format) const
{
    if (!IsOk())
        return wxString();
    size_t length = 0;
    const XmlText dump = DumpDocument(format, length);
    if (!dump)
        return wxString();
    return DumpToText(reinterpret_cast<const char*>(dump.get()), length);
}

std::string Xml2Document::ToUtf8(bool format) const
{
    if (!IsOk())
        return std::string();
    // A dump in another encoding is decoded to wide text and encoded again, so the result is UTF-8
    // even when the document's own encoding is not.
    if (!encoding_.empty() && !encoding_.IsSameAs("UTF-8", false))
        return ToString(format).utf8_string();
    size_t length = 0;
    const XmlText dump = DumpDocument(format, length);
    return dump ? std::string(reinterpret_cast<const char*>(dump.get()), length) : std::string();
}

XmlText Xml2Document::DumpNode(const Xml2Node& node, size_t& length)
{
    length = 0;
    // The remembered encoding is written into the document, after freeing the one it held, so the
    // node is dumped in that encoding; this changes doc_ although the call changes nothing else.
    if (doc_->encoding != nullptr)
        xmlFree(const_cast<xmlChar*>(doc_->encoding));
    doc_->encoding = encoding_.empty() ? nullptr : xmlStrdup(XmlChars(EncodingName(encoding_)));
    const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    // Level 0 with format 1 indents the node's subtree starting from no indentation.
    if (!buffer || xmlNodeDump(buffer.get(), doc_, node.GetRaw(), 0, 1) < 0)
        return XmlText();
    length = static_cast<size_t>(xmlBufferLength(buffer.get()));
    // Detaching moves the content out of the buffer, so the returned text outlives the buffer that
    // is freed at the end of the scope.
    return XmlText(xmlBufferDetach(buffer.get()));
}

wxString Xml2Document::NodeToString(const Xml2Node& node)
{
    if (!IsOk() || !node.IsValid())
        return wxString();
    size_t length = 0;
    const XmlText dump = DumpNode(node, length);
    return dump ? FromXmlString(reinterpret_cast<const char*>(dump.get()), length) : wxString();
}

void Xml2Document::SetVersion(const wxString& version)
{
    if (!IsOk())
        return;
    if (doc_->version != nullptr)
        xmlFree(const_cast<xmlChar*>(doc_->version));
    // The old version string is freed before the new copy is set.
    doc_->version = xmlStrdup(XmlChars(ToXmlString(version)));
}

Xml2Node Xml2Document::GetRoot() const
{
    if (!IsOk())
        return Xml2Node();
    return Xml2Node(xmlDocGetRootElement(doc_));
}

Xml2Node Xml2Document::SetRoot(const Xml2Node& node)
{
    if (!IsOk() || !node.IsValid())
        return Xml2Node();
    // libxml2 returns the previous root, which is now detached and is recorded for freeing unless
    // the caller inserts it again.
    const xmlNodePtr former = xmlDocSetRootElement(doc_, node.GetRaw());
    Adopt(former);
    return Xml2Node(former);
}

bool Xml2Document::SetSchema(const wxString& schemaFile)
{
    const Xml2Node root = GetRoot();
    if (!root.IsValid())
        return false;
    const xmlNodePtr raw = root.GetRaw();
    xmlNsPtr product = xmlSearchNsByHref(doc_, raw, XmlChars(kProductNamespaceUri));
    // A product namespace found only under a prefix is not used, because the root needs it as its
    // default namespace, so a new declaration without a prefix is added instead.
    if (product == nullptr || product->prefix != nullptr)
        product = xmlNewNs(raw, XmlChars(kProductNamespaceUri), nullptr);
    if (product == nullptr)
        return false;
    xmlSetNs(raw, product);
    xmlNsPtr xsi = xmlSearchNsByHref(doc_, raw, XmlChars(kSchemaInstanceUri));
    // The schema-instance namespace is declared with prefix xsi only when no declaration of it is
    // already in scope.
    if (xsi == nullptr)
        xsi = xmlNewNs(raw, XmlChars(kSchemaInstanceUri), XmlChars("xsi"));
    // schemaLocation pairs the namespace name with the schema file, separated by one space.
    const std::string location = ToXmlString(wxString(kProductNamespaceUri) + " " + schemaFile);
    return xsi != nullptr && xmlSetNsProp(raw, xsi, XmlChars("schemaLocation"), XmlChars(location)) != nullptr;
}

Xml2NodeList Xml2Document::Evaluate(const Xml2Node& context, const wxString& expression, const char* caller) const
{
    Xml2NodeList nodes;
    if (!IsOk())
        return nodes;
    // The context and the result are freed by unique_ptr on every return.
    const std::unique_ptr<xmlXPathContext, XPathContextFree> xpath(xmlXPathNewContext(doc_));
    if (!xpath) {
        wxLogWarning("%s: unable to create XPath context", caller);
        return nodes;
    }
    const Xml2Node root = GetRoot();
    if (!root.IsValid()) {
        wxLogWarning("%s: invalid root element", caller);
        return nodes;
    }
    wxString rewritten = expression;
    // When root.HasDefaultNamespace() holds, unprefixed steps would match nothing, so the prefix
    // is bound to the product namespace and added to every step.
    if (root.HasDefaultNamespace()) {
        xmlXPathRegisterNs(xpath.get(), XmlChars(kProductNamespacePrefix), XmlChars(kProductNamespaceUri));
        rewritten = AddProductPrefix(expression);
    }
    // Relative expressions are evaluated from the given context node.
    xpath->node = context.GetRaw();
    const std::unique_ptr<xmlXPathObject, XPathObjectFree> result(
        xmlXPathEvalExpression(XmlChars(ToXmlString(rewritten)), xpath.get()));
    if (!result) {
        wxLogWarning("%s: unable to evaluate expression '%s'", caller, rewritten);
        return nodes;
    }
    // An expression that yields a number, string or boolean gives an empty list, as does an empty
    // node set.
    if (result->type == XPATH_NODESET && result->nodesetval != nullptr) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.Add(Xml2Node(result->nodesetval->nodeTab[i]));
    }
    return nodes;
}

Xml2NodeList Xml2Document::SelectNodes(const Xml2Node& context, const wxString& expression) const
{
    return Evaluate(context, expression, "Xml2Document::SelectNodes");
}

Xml2NodeList Xml2Document::SelectNodes(const wxString& expression) const
{
    return SelectNodes(Xml2Node(), expression);
}

Xml2Node Xml2Document::XPath(const Xml2Node& context, const wxString& expression) const
{
    const Xml2NodeList nodes = Evaluate(context, expression, "Xml2Document::XPath");
    // Only the first node of the set is kept.
    return nodes.IsEmpty() ? Xml2Node() : nodes[0];
}

Xml2Node Xml2Document::SelectNode(const wxString& expression) const
{
    return XPath(Xml2Node(), expression);
}

bool Xml2Document::CreateNode(const wxString& path)
{
    static const char* const caller = "Xml2Document::CreateNode";
    if (!IsOk()) {
        wxLogVerbose("%s: invalid XML document", caller);
        return false;
    }
    wxString target = path;
    // A trailing slash is dropped, so "/a/b/" names the element b.
    if (target.EndsWith("/"))
        target.RemoveLast();
    // An existing node counts as success with nothing created, so calling twice adds no duplicate.
    if (SelectNode(target).IsValid())
        return true;
    const int slash = target.Find('/', true);
    // A path without a slash, or with only a leading one such as "/root", cannot be split into
    // parent and child, so a root element is never created here.
    if (slash == wxNOT_FOUND || slash == 0) {
        wxLogVerbose("%s: failed to parse path %s", caller, target);
        return false;
    }
    const wxString parentPath = target.Left(slash);
    const wxString name = target.Mid(slash + 1);
    Xml2Node parent = SelectNode(parentPath);
    if (!parent.IsValid()) {
        // Missing ancestors are created by recursion from the top down: for "/a/b/c" with only /a
        // present, /a/b is created first and c is then added under it.
        if (!CreateNode(parentPath)) {
            wxLogVerbose("%s: failed to create node %s", caller, parentPath);
            return false;
        }
        parent = SelectNode(parentPath);
    }
    // The text of the last step becomes the new element's name.
    return parent.AddChild(name).IsValid();
}

bool Xml2Document::SetNodeContent(const wxString& path, const wxString& text)
{
    static const char* const caller = "Xml2Document::SetNodeContent";
    if (!IsOk()) {
        wxLogVerbose("%s: invalid XML document", caller);
        return false;
    }
    if (!CreateNode(path)) {
        wxLogVerbose("%s: failed to create node %s", caller, path);
        return false;
    }
    // The node is selected again after creation, and when several nodes match the path the content
    // goes to the first.
    Xml2Node node = SelectNode(path);
    if (!node.IsValid()) {
        wxLogVerbose("%s: failed to find node %s", caller, path);
        return false;
    }
    return node.SetContent(text);
}

wxString Xml2Document::GetNodeContent(const wxString& expression) const
{
    return SelectNode(expression).GetContent();
}

bool Xml2Document::Validate()
{
    // Without a document the result is never ok; otherwise ok_ becomes whatever the schema check
    // decides for this document.
    ok_ = true;
    if (doc_ == nullptr) {
        ok_ = false;
        return ok_;
    }
    Xml2Schema schema(*this);
    ok_ = schema.Validate();
    return ok_;
}
