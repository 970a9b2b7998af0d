/*
 * Parses the installation's settings XML through libxml2 into a list of profiles, each holding
 * items. Load walks the root's element children and passes each profile element to ReadProfile,
 * which passes each item element to ReadItem. The first problem found stops the walk and leaves
 * its message in `error`. Non-element nodes are skipped by ElementFrom and NextElement. Profiles
 * are collected in a local list and copied into profiles_ only on success, so a failed Load leaves
 * no profiles. Script paths are normalised to "/" both when read and when looked up, so either
 * separator matches.
 */
#include "preflight/SystemConfig.h"

#include "core/Xml2Document.h"
#include "core/Xml2Node.h"

#include <libxml/xmlerror.h>
#include <wx/filename.h>

#include <set>

namespace preflight {

namespace {

// The next element among `node` and its following siblings.
Xml2Node ElementFrom(Xml2Node node)
{
    // Text, comments and other non-element nodes are skipped, and running off the end yields the
    // invalid node.
    while (node.IsValid() && !node.IsElement())
        node = node.GetNext();
    return node;
}

Xml2Node NextElement(const Xml2Node& node)
{
    return ElementFrom(node.GetNext());
}

// The element `name` at `node`, or an invalid node with `error` set.
Xml2Node Expect(const Xml2Node& node, const char* name, const wxString& where, wxString& error)
{
    // A missing element and a wrongly named one get the same message, which states the required
    // order.
    if (!node.IsValid() || node.GetName() != name) {
        error = wxString::Format("%s: the element \"%s\" is missing or out of order "
                                 "(description, priority, script)",
                                 where, name);
        return Xml2Node();
    }
    return node;
}

bool ReadItem(const Xml2Node& element, const wxString& where, ConfigItem& item, wxString& error)
{
    // The three elements must be the item's first elements, in exactly this order, and any other
    // element before or between them fails the item.
    const Xml2Node description = Expect(ElementFrom(element.GetFirstChild()), "description", where, error);
    if (!description.IsValid())
        return false;
    const Xml2Node priority = Expect(NextElement(description), "priority", where, error);
    if (!priority.IsValid())
        return false;
    const Xml2Node script = Expect(NextElement(priority), "script", where, error);
    if (!script.IsValid())
        return false;
    item.description = description.GetContent().Strip(wxString::both);
    // Any value other than exactly "Optional" after trimming makes the item required, including an
    // empty priority or "optional".
    item.required = priority.GetContent().Strip(wxString::both) != "Optional";
    // The path is normalised before the duplicate check, so "Linux\a" and "Linux/a" count as the
    // same script.
    item.script = NormaliseScriptPath(script.GetContent().Strip(wxString::both));
    if (item.description.empty() || item.script.empty()) {
        error = where + ": the description and the script must not be empty";
        return false;
    }
    // Only translation elements that have a lang attribute are kept, and a repeated lang keeps its
    // last text.
    for (Xml2Node other = NextElement(script); other.IsValid(); other = NextElement(other)) {
        if (other.GetName() == "translation" && other.HasAttribute("lang"))
            item.captions[other.GetAttribute("lang")] = other.GetContent().Strip(wxString::both);
    }
    return true;
}

bool ReadProfile(const Xml2Node& element, const wxString& file, Profile& profile, wxString& error)
{
    profile.name = element.GetAttribute("name").Strip(wxString::both);
    if (profile.name.empty()) {
        error = file + ": a profile has no name";
        return false;
    }
    // Duplicates are checked only within one profile, so the same script may appear in another
    // profile.
    std::set<wxString> scripts;
    for (Xml2Node node = ElementFrom(element.GetFirstChild()); node.IsValid(); node = NextElement(node)) {
        if (node.GetName() != "item")
            continue;
        ConfigItem item;
        // The number is the count of items accepted so far plus one, so it is the element's place
        // among the profile's item elements.
        const wxString where = wxString::Format("%s: profile \"%s\", item %zu", file, profile.name,
                                                profile.items.size() + 1);
        if (!ReadItem(node, where, item, error))
            return false;
        if (!scripts.insert(item.script).second) {
            error = wxString::Format("%s: the script \"%s\" is named twice", where, item.script);
            return false;
        }
        profile.items.push_back(item);
    }
    return true;
}

wxString SyntaxError(const wxString& path)
{
    // Load resets libxml2's last error before parsing, so an older error is not reported here.
    const xmlError* last = xmlGetLastError();
    if (last == nullptr || last->message == nullptr)
        return path + ": not a readable XML file";
    // The trailing newline of libxml2's message is stripped.
    return wxString::Format("%s, line %d: %s", path, last->line,
                            wxString::FromUTF8(last->message).Strip(wxString::trailing));
}

}  // namespace

wxString NormaliseScriptPath(const wxString& script)
{
    wxString path = script;
    path.Replace("\\", "/");
    return path;
}

wxString ConfigItem::DescriptionIn(const wxString& language) const
{
    const auto caption = captions.find(language);
    // An empty translation falls back to English, just as a missing one does.
    return caption != captions.end() && !caption->second.empty() ? caption->second : description;
}

const ConfigItem* Profile::FindByScript(const wxString& script) const
{
    const wxString wanted = NormaliseScriptPath(script);
    for (const ConfigItem& item : items) {
        if (item.script == wanted)
            return &item;
    }
    return nullptr;
}

bool SystemConfig::Load(const wxString& path, wxString& error)
{
    profiles_.clear();
    // This is checked first so that a missing file gets its own message rather than a parser
    // error.
    if (!wxFileName::FileExists(path)) {
        error = path + ": the file does not exist";
        return false;
    }
    xmlResetLastError();
    Xml2Document document;
    if (!document.Load(path, false)) {
        error = SyntaxError(path);
        return false;
    }
    std::vector<Profile> profiles;
    const Xml2Node root = document.GetRoot();
    // The root's own name is not checked, and child elements other than profile are ignored.
    for (Xml2Node node = ElementFrom(root.GetFirstChild()); node.IsValid(); node = NextElement(node)) {
        if (node.GetName() != "profile")
            continue;
        Profile profile;
        if (!ReadProfile(node, path, profile, error))
            return false;
        for (const Profile& seen : profiles) {
            // The comparison is exact and case-sensitive, on names that are already trimmed.
            if (seen.name == profile.name) {
                error = wxString::Format("%s: the profile \"%s\" is there twice", path, profile.name);
                return false;
            }
        }
        profiles.push_back(profile);
    }
    // A file with no profile element fails even when it is well-formed.
    if (profiles.empty()) {
        error = path + ": the file holds no profile";
        return false;
    }
    profiles_ = profiles;
    return true;
}

const Profile* SystemConfig::Find(const wxString& name) const
{
    for (const Profile& profile : profiles_) {
        if (profile.name == name)
            return &profile;
    }
    return nullptr;
}

wxString SystemConfig::ProfileNames() const
{
    wxString names;
    for (const Profile& profile : profiles_)
        names += (names.empty() ? "\"" : ", \"") + profile.name + "\"";
    return names;
}

}  // namespace preflight
