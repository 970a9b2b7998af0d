#pragma once
// The settings the installation offers: Config/SystemConfig/SystemConfig.xml.
//
//   <systemconfig>
//     <profile name="Tidewell 2014">
//       <item>
//         <description>Fixed screen brightness</description>
//         <priority>Required</priority>
//         <script>Linux/screen-brightness</script>
//         <translation lang="de">Feste Bildschirmhelligkeit</translation>
//         <translation lang="zh">固定屏幕亮度</translation>
//       </item>
//     </profile>
//   </systemconfig>
//
// The main window of the runner reads the same file (an item's first element
// is its English description, the next one its priority), so that order is
// part of the format. An item whose priority reads "Optional" is the user's
// choice; any other priority makes it required. The script is named relative
// to Config/SystemConfig; a "\" in it separates folders as "/" does.

#include <wx/string.h>

#include <map>
#include <vector>

namespace preflight {

struct ConfigItem {
    wxString description;                   // English
    std::map<wxString, wxString> captions;  // "de", "zh" to the translated description
    bool required = true;
    wxString script;  // as written, with "/" separators

    // The description in the language "en", "de" or "zh" (English when the
    // item has no translation for it).
    wxString DescriptionIn(const wxString& language) const;
};

struct Profile {
    wxString name;
    std::vector<ConfigItem> items;

    // The item whose script is `script` ("\" or "/" separators), or null.
    const ConfigItem* FindByScript(const wxString& script) const;
};

class SystemConfig {
public:
    // Reads the file. False, with a message naming the file (and the line
    // of a syntax error) in `error`, when it is missing, is not well-formed
    // XML or breaks the format above: a profile without a name, twice the same
    // name, an item without a description, priority or script in that order,
    // or one script named by two items of a profile.
    bool Load(const wxString& path, wxString& error);

    const std::vector<Profile>& Profiles() const { return profiles_; }
    // The profile of that name, or null.
    const Profile* Find(const wxString& name) const;
    // "Tidewell 2014", "Quiet desk" (quoted, comma-separated) for messages.
    wxString ProfileNames() const;

private:
    std::vector<Profile> profiles_;
};

// A script path with "/" separators in place of "\".
wxString NormaliseScriptPath(const wxString& script);

}  // namespace preflight
