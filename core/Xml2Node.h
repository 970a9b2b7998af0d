#pragma once
// Handles to the nodes of a libxml2 tree.
//
// A handle is a value: copies point at the same node. Nodes of a document
// (made through it, or reached by navigation) belong to the document and are
// never freed by a handle. A node that belongs to no document and is linked
// into no tree is freed when the last handle to it goes.

#include <libxml/tree.h>
#include <wx/string.h>

#include <memory>
#include <string_view>
#include <vector>

class Xml2Document;

class Xml2Node {
public:
    Xml2Node() = default;
    // A new element of the document, not yet linked into its tree. An
    // invalid element name gives an invalid handle.
    Xml2Node(Xml2Document& document, const wxString& name);
    explicit Xml2Node(xmlNodePtr node) { Attach(node); }

    void Attach(xmlNodePtr node);
    bool IsValid() const { return node_ != nullptr; }
    xmlNodePtr GetRaw() const { return node_; }
    bool operator==(const Xml2Node& other) const
    {
        return node_ == other.node_ && inDocument_ == other.inDocument_;
    }
    bool operator!=(const Xml2Node& other) const { return !(*this == other); }

    wxString GetName() const;
    bool SetName(const wxString& name);

    // The text of the node and all its descendants.
    wxString GetContent() const;
    // Replaces the children by the text; the empty text clears the content.
    // The text arrives as written (character references escaped on the way
    // in become the characters again; an ampersand is an ampersand).
    bool SetContent(const wxString& text);

    // Navigation over nodes of every type (element, text, comment, ...).
    Xml2Node GetFirstChild() const;
    Xml2Node GetNext() const;
    Xml2Node GetParent() const;
    int GetChildCount() const;
    bool IsElement() const;
    bool IsText() const;

    // Attributes are found by local name whatever their namespace.
    wxString GetAttribute(const wxString& name, const wxString& defaultValue = wxString()) const;
    bool HasAttribute(const wxString& name) const;
    // Adds an attribute; with a prefix, in the namespace the prefix names in
    // scope. The value is stored literally: escaped characters (see
    // XmlString.h) stay as their references.
    bool AddAttribute(const wxString& name, const wxString& value, const wxString& prefix = wxString());
    // Changes an existing attribute's value or adds it without namespace.
    bool SetAttribute(const wxString& name, const wxString& value);

    // A new last child element in this node's namespace; a non-empty text is
    // set as with SetContent.
    Xml2Node AddChild(const wxString& name, const wxString& text = wxString());
    // A new last child element whose text is stored literally.
    Xml2Node AddTextChild(const wxString& name, const wxString& text);
    // A new last text node holding the text literally.
    Xml2Node AddText(const wxString& text);
    // A new last CDATA section; with `escape` the text is escaped first.
    Xml2Node AddCData(const wxString& text, bool escape);
    // The same for UTF-8 bytes, taken as they are.
    Xml2Node AddCDataUtf8(std::string_view bytes);
    // A deep copy of a node of any document as last child; every descendant
    // of this node then moves into this node's namespace.
    Xml2Node AddCopy(const Xml2Node& node);

    // Declares a namespace; the empty prefix declares the default namespace.
    xmlNsPtr AddNamespace(const wxString& uri, const wxString& prefix = wxString());
    // Puts the node into the in-scope namespace with that URI, if any.
    bool SetNamespace(const wxString& uri);
    // Puts every descendant into the namespace.
    void SetNamespaceRecursive(xmlNsPtr ns);
    bool HasDefaultNamespace() const;

    // Unlinks the child; it stays owned by its document (freed with it).
    bool RemoveChild(const Xml2Node& child);

private:
    Xml2Node WithSameOwner(xmlNodePtr node) const;

    xmlNodePtr node_ = nullptr;
    bool inDocument_ = false;
    // Shared by the copies of a handle to a node of no document.
    std::shared_ptr<void> detachedOwner_;
};

// The handles that a query returns.
class Xml2NodeList {
public:
    void Add(const Xml2Node& node, size_t copies = 1) { nodes_.insert(nodes_.end(), copies, node); }
    void Append(const Xml2NodeList& other) { nodes_.insert(nodes_.end(), other.nodes_.begin(), other.nodes_.end()); }
    void Clear() { nodes_.clear(); }
    size_t GetCount() const { return nodes_.size(); }
    bool IsEmpty() const { return nodes_.empty(); }
    const Xml2Node& Item(size_t index) const { return nodes_.at(index); }
    const Xml2Node& operator[](size_t index) const { return nodes_.at(index); }
    std::vector<Xml2Node>::const_iterator begin() const { return nodes_.begin(); }
    std::vector<Xml2Node>::const_iterator end() const { return nodes_.end(); }

private:
    std::vector<Xml2Node> nodes_;
};

// True when the text is a valid XML element or attribute name (no prefix).
bool IsValidXmlName(const wxString& name);
