/*
 * Implements the node handles by calling libxml2 directly. Each method first checks that the
 * handle holds a node (and, where needed, an element) and returns false or an invalid handle when
 * it does not. Names are checked with IsValidXmlName before they reach the library, and all text
 * is converted through XmlString.h. A handle made from another one (by navigation or by adding a
 * child) copies its inDocument_ flag and detachedOwner_, so a detached subtree stays alive while
 * any handle into it exists. RemoveChild gives unlinked nodes to their Xml2Document through Adopt.
 */
#include "core/Xml2Node.h"

#include "core/Xml2Document.h"
#include "core/XmlString.h"

#include <libxml/valid.h>

namespace {

// Only the local name is compared, never attr->ns, so the first attribute with that name wins
// whatever its namespace. Non-elements have none.
xmlAttrPtr FindAttribute(xmlNodePtr node, const wxString& name)
{
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return nullptr;
    const std::string wanted = ToXmlString(name);
    for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
        if (xmlStrEqual(attr->name, XmlChars(wanted)))
            return attr;
    }
    return nullptr;
}

bool IsElementNode(xmlNodePtr node)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE;
}

}  // namespace

// The empty text is refused before the library is asked. xmlValidateNCName returns 0 for a valid
// name, and its 0 flag allows no surrounding blanks. A colon is not allowed, so "xsi:x" is
// refused.
bool IsValidXmlName(const wxString& name)
{
    return !name.empty() && xmlValidateNCName(XmlChars(ToXmlString(name)), 0) == 0;
}

// xmlNewDocNode sets node->doc, so Attach marks the node as in the document and installs no
// deleter. A document without a library tree gives a node of no document, which the handles then
// own.
Xml2Node::Xml2Node(Xml2Document& document, const wxString& name)
{
    if (IsValidXmlName(name))
        Attach(xmlNewDocNode(document.GetRaw(), nullptr, XmlChars(ToXmlString(name)), nullptr));
}

void Xml2Node::Attach(xmlNodePtr node)
{
    node_ = node;
    inDocument_ = node != nullptr && node->doc != nullptr;
    // Drops this handle's share of the node it held before.
    detachedOwner_.reset();
    if (node != nullptr && node->doc == nullptr && node->parent == nullptr) {
        // Linking the node into a tree later hands it to that tree.
        detachedOwner_.reset(node, [](void* raw) {
            const xmlNodePtr owned = static_cast<xmlNodePtr>(raw);
            // Checked again at release, because the node may have been linked into a tree after
            // the handle took it.
            if (owned->doc == nullptr && owned->parent == nullptr)
                xmlFreeNode(owned);
        });
    }
}

// A null node gives a default handle, so invalid handles compare equal whatever they came from.
// Sharing detachedOwner_ keeps the root of a detached subtree, and with it this descendant, alive.
Xml2Node Xml2Node::WithSameOwner(xmlNodePtr node) const
{
    Xml2Node result;
    if (node != nullptr) {
        result.node_ = node;
        result.inDocument_ = inDocument_;
        result.detachedOwner_ = detachedOwner_;
    }
    return result;
}

wxString Xml2Node::GetName() const
{
    return node_ != nullptr ? FromXmlString(node_->name) : wxString();
}

bool Xml2Node::SetName(const wxString& name)
{
    if (!IsElementNode(node_) || !IsValidXmlName(name))
        return false;
    xmlNodeSetName(node_, XmlChars(ToXmlString(name)));
    return true;
}

wxString Xml2Node::GetContent() const
{
    return node_ != nullptr ? TakeXmlString(xmlNodeGetContent(node_)) : wxString();
}

bool Xml2Node::SetContent(const wxString& text)
{
    if (node_ == nullptr)
        return false;
    xmlNodeSetContent(node_, text.empty() ? nullptr : XmlChars(ToXmlContent(text)));
    return true;
}

Xml2Node Xml2Node::GetFirstChild() const
{
    return WithSameOwner(node_ != nullptr ? node_->children : nullptr);
}

Xml2Node Xml2Node::GetNext() const
{
    return WithSameOwner(node_ != nullptr ? node_->next : nullptr);
}

Xml2Node Xml2Node::GetParent() const
{
    return WithSameOwner(node_ != nullptr ? node_->parent : nullptr);
}

// Counts nodes of every type: an element holding the text "a", a comment and one element counts 3.
int Xml2Node::GetChildCount() const
{
    int count = 0;
    for (xmlNodePtr child = node_ != nullptr ? node_->children : nullptr; child != nullptr; child = child->next)
        ++count;
    return count;
}

bool Xml2Node::IsElement() const
{
    return IsElementNode(node_);
}

bool Xml2Node::IsText() const
{
    return node_ != nullptr && node_->type == XML_TEXT_NODE;
}

wxString Xml2Node::GetAttribute(const wxString& name, const wxString& defaultValue) const
{
    const xmlAttrPtr attr = FindAttribute(node_, name);
    if (attr == nullptr)
        return defaultValue;
    // The attribute's child nodes are joined into one text. A present but empty attribute gives
    // the empty text, not the default.
    return TakeXmlString(xmlNodeListGetString(node_->doc, attr->children, 1));
}

bool Xml2Node::HasAttribute(const wxString& name) const
{
    return FindAttribute(node_, name) != nullptr;
}

bool Xml2Node::AddAttribute(const wxString& name, const wxString& value, const wxString& prefix)
{
    if (!IsElementNode(node_) || !IsValidXmlName(name))
        return false;
    xmlNsPtr ns = nullptr;
    if (!prefix.empty()) {
        // The prefix must be declared on this element or an ancestor. An unknown prefix adds
        // nothing and returns false.
        ns = xmlSearchNs(node_->doc, node_, XmlChars(ToXmlString(prefix)));
        if (ns == nullptr)
            return false;
    }
    return xmlNewNsProp(node_, ns, XmlChars(ToXmlString(name)), XmlChars(ToXmlString(value))) != nullptr;
}

bool Xml2Node::SetAttribute(const wxString& name, const wxString& value)
{
    const xmlAttrPtr attr = FindAttribute(node_, name);
    if (attr == nullptr)
        return AddAttribute(name, value);
    // The existing attribute keeps its name and namespace, so one found by local name inside a
    // namespace is changed in place.
    return xmlSetNsProp(node_, attr->ns, attr->name, XmlChars(ToXmlString(value))) != nullptr;
}

Xml2Node Xml2Node::AddChild(const wxString& name, const wxString& text)
{
    if (!IsElementNode(node_) || !IsValidXmlName(name))
        return Xml2Node();
    // The child takes the parent's namespace pointer, so below a root in the product namespace new
    // elements land in it too. Content goes through SetContent rather than xmlNewChild.
    Xml2Node child = WithSameOwner(xmlNewChild(node_, node_->ns, XmlChars(ToXmlString(name)), nullptr));
    if (!text.empty())
        child.SetContent(text);
    return child;
}

Xml2Node Xml2Node::AddTextChild(const wxString& name, const wxString& text)
{
    if (!IsElementNode(node_) || !IsValidXmlName(name))
        return Xml2Node();
    return WithSameOwner(
        xmlNewTextChild(node_, node_->ns, XmlChars(ToXmlString(name)), XmlChars(ToXmlString(text))));
}

Xml2Node Xml2Node::AddText(const wxString& text)
{
    if (!IsElementNode(node_))
        return Xml2Node();
    // Adjacent text nodes merge: the result is the node that holds the text.
    return WithSameOwner(xmlAddChild(node_, xmlNewDocText(node_->doc, XmlChars(ToXmlString(text)))));
}

Xml2Node Xml2Node::AddCData(const wxString& text, bool escape)
{
    if (!IsElementNode(node_))
        return Xml2Node();
    return AddCDataUtf8(escape ? ToXmlString(text) : ToXmlUtf8(text));
}

Xml2Node Xml2Node::AddCDataUtf8(std::string_view bytes)
{
    if (!IsElementNode(node_))
        return Xml2Node();
    // The length is passed explicitly, so the bytes need no terminating zero.
    const xmlNodePtr cdata = xmlNewCDataBlock(node_->doc, reinterpret_cast<const xmlChar*>(bytes.data()),
                                              static_cast<int>(bytes.size()));
    return WithSameOwner(xmlAddChild(node_, cdata));
}

Xml2Node Xml2Node::AddCopy(const Xml2Node& node)
{
    if (!IsElementNode(node_) || node.node_ == nullptr)
        return Xml2Node();
    const xmlNodePtr copy = xmlDocCopyNode(node.node_, node_->doc, 1);
    if (copy == nullptr)
        return Xml2Node();
    Xml2Node added = WithSameOwner(xmlAddChild(node_, copy));
    // This runs over all of this node's descendants, not only the copy. When this node has no
    // namespace, they all lose theirs.
    SetNamespaceRecursive(node_->ns);
    return added;
}

xmlNsPtr Xml2Node::AddNamespace(const wxString& uri, const wxString& prefix)
{
    if (!IsElementNode(node_))
        return nullptr;
    const std::string href = ToXmlString(uri);
    const std::string pre = ToXmlString(prefix);
    return xmlNewNs(node_, XmlChars(href), prefix.empty() ? nullptr : XmlChars(pre));
}

bool Xml2Node::SetNamespace(const wxString& uri)
{
    if (!IsElementNode(node_))
        return false;
    // Only declarations in scope are searched, so a namespace must first be declared on this node
    // or an ancestor (AddNamespace). Otherwise the node is left unchanged.
    const xmlNsPtr ns = xmlSearchNsByHref(node_->doc, node_, XmlChars(ToXmlString(uri)));
    if (ns == nullptr)
        return false;
    xmlSetNs(node_, ns);
    return true;
}

void Xml2Node::SetNamespaceRecursive(xmlNsPtr ns)
{
    // Only elements change: attributes keep their namespace and text nodes are skipped. Recursion
    // goes as deep as the subtree.
    for (xmlNodePtr child = node_ != nullptr ? node_->children : nullptr; child != nullptr; child = child->next) {
        if (IsElementNode(child)) {
            xmlSetNs(child, ns);
            WithSameOwner(child).SetNamespaceRecursive(ns);
        }
    }
}

bool Xml2Node::HasDefaultNamespace() const
{
    // True only when the element itself is in a namespace without prefix; merely declaring one is
    // not enough.
    return IsElementNode(node_) && node_->ns != nullptr && node_->ns->prefix == nullptr;
}

bool Xml2Node::RemoveChild(const Xml2Node& child)
{
    // Only a direct child can be removed.
    if (node_ == nullptr || child.node_ == nullptr || child.node_->parent != node_)
        return false;
    xmlUnlinkNode(child.node_);
    // The unlinked node still points at its document, which lets OwnerOf find the Xml2Document
    // holding it. When none holds it, the node is only unlinked.
    if (Xml2Document* owner = Xml2Document::OwnerOf(child.node_))
        owner->Adopt(child.node_);
    return true;
}
