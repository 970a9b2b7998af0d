// Signing and verifying one element of a document (see Xml2Document.h).
#include "core/Crypto.h"
#include "core/Xml2Document.h"
#include "core/XmlString.h"

#include <wx/log.h>

namespace {

constexpr const char* kSignatureName = "signature";

// The key text stands in the signature element while the digest is taken,
// as 32 hex digits of its stretched form.
wxString KeyDigest(const wxString& keyText)
{
    SecureBytes key;
    if (!DeriveKey16(keyText, key))
        return wxString();
    return BytesToHex(key, key.size());
}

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
    return elementPath.empty() ? GetRoot() : SelectNode(elementPath);
}

wxString Xml2Document::SerialiseForSignature(const Xml2Node& element)
{
    if (element.GetRaw() == xmlDocGetRootElement(doc_))
        return ToString(true);
    return NodeToString(element);
}

bool Xml2Document::Sign(const wxString& keyText, const wxString& elementPath)
{
    if (!IsOk())
        return false;
    const wxString keyDigest = KeyDigest(keyText);
    if (keyDigest.empty())
        return false;
    Xml2Node element = FindElement(elementPath);
    if (!element.IsElement()) {
        wxLogError("Xml2Document::Sign() Cannot find path %s", elementPath);
        return false;
    }
    if (const xmlNodePtr old = FindSignature(element)) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    Xml2Node signature = element.AddChild(kSignatureName, keyDigest);
    if (!signature.IsValid())
        return false;
    const wxString digest = StringSha1(SerialiseForSignature(element));
    return !digest.empty() && signature.SetContent(digest);
}

bool Xml2Document::VerifySignature(const wxString& keyText, const wxString& elementPath)
{
    if (!IsOk())
        return false;
    const wxString keyDigest = KeyDigest(keyText);
    if (keyDigest.empty())
        return false;
    const Xml2Node element = FindElement(elementPath);
    if (!element.IsElement())
        return false;
    const xmlNodePtr signature = FindSignature(element);
    if (signature == nullptr || signature->children == nullptr || signature->children->type != XML_TEXT_NODE)
        return false;
    const xmlNodePtr text = signature->children;
    const XmlText stored(xmlStrdup(text->content));
    xmlNodeSetContent(text, XmlChars(keyDigest.utf8_string()));
    const wxString digest = StringSha1(SerialiseForSignature(element));
    xmlNodeSetContent(text, stored.get());
    return !digest.empty() && digest == FromXmlString(stored.get());
}
