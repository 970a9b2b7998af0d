// Signing and verifying one element of a document (see Xml2Document.h).
#include "core/Crypto.h"
#include "core/Xml2Document.h"
#include "core/XmlString.h"

#include <wx/log.h>

namespace {

constexpr const char* kSignatureName = "signature";

// Returns the first direct child named "signature", compared by name only; a signature deeper in
// the subtree is not found.
xmlNodePtr FindSignature(const Xml2Node& element)
{
    for (xmlNodePtr child = element.GetRaw()->children; child != nullptr; child = child->next) {
        if (xmlStrEqual(child->name, XmlChars(kSignatureName)))
            return child;
    }
    return nullptr;
}

}  // namespace

Xml2Node Xml2Document::FindElement(const wxString& elementPath) const
{
    // An empty path selects the root element, which SignatureDigest digests as the whole document.
    return elementPath.empty() ? GetRoot() : SelectNode(elementPath);
}

wxString Xml2Document::SignatureDigest(const Xml2Node& element)
{
    size_t length = 0;
    XmlText dump;
    // A non-root element is digested as its own dump. The root is digested as the whole document:
    // as a byte dump when there is no declared encoding or it is UTF-8, and otherwise through the
    // converted document text.
    if (element.GetRaw() != xmlDocGetRootElement(doc_)) {
        dump = DumpNode(element, length);
    } else if (encoding_.empty() || encoding_.IsSameAs("UTF-8", false)) {
        dump = DumpDocument(true, length);
    } else {
        return StringSha1(ToString(true));
    }
    return dump ? Utf8Sha1(reinterpret_cast<const char*>(dump.get()), length) : wxString();
}

bool Xml2Document::Sign(const wxString& keyText, const wxString& elementPath)
{
    if (!IsOk())
        return false;
    // The key stands in the signature element while the digest is taken.
    const wxString keyDigest = KeyDigestHex(keyText);
    if (keyDigest.empty())
        return false;
    Xml2Node element = FindElement(elementPath);
    if (!element.IsElement()) {
        wxLogError("Xml2Document::Sign() Cannot find path %s", elementPath);
        return false;
    }
    // Any earlier signature is removed first, so signing again replaces it and the element keeps a
    // single signature child.
    if (const xmlNodePtr old = FindSignature(element)) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    Xml2Node signature = element.AddChild(kSignatureName, keyDigest);
    if (!signature.IsValid())
        return false;
    // The digest covers the signature child while it still holds the key digest, so the stored
    // value depends on both the key and the element's text.
    const wxString digest = SignatureDigest(element);
    return !digest.empty() && signature.SetContent(digest);
}

bool Xml2Document::VerifySignature(const wxString& keyText, const wxString& elementPath)
{
    if (!IsOk())
        return false;
    // The key stands in the signature element while the digest is taken.
    const wxString keyDigest = KeyDigestHex(keyText);
    if (keyDigest.empty())
        return false;
    const Xml2Node element = FindElement(elementPath);
    if (!element.IsElement())
        return false;
    const xmlNodePtr signature = FindSignature(element);
    if (signature == nullptr || signature->children == nullptr || signature->children->type != XML_TEXT_NODE)
        return false;
    const xmlNodePtr text = signature->children;
    // The stored value is copied before it is overwritten and written back afterwards, so
    // verification leaves the document as it found it whatever the result.
    const XmlText stored(xmlStrdup(text->content));
    xmlNodeSetContent(text, XmlChars(keyDigest.utf8_string()));
    const wxString digest = SignatureDigest(element);
    xmlNodeSetContent(text, stored.get());
    return !digest.empty() && digest == FromXmlString(stored.get());
}
