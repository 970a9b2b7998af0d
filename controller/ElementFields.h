#pragma once
// Writing and reading the simple values of a run file, one element per
// value below a common parent element. A file class lists its values once,
// in file order, in a function template that takes either visitor.

#include <wx/datetime.h>
#include <wx/string.h>

class Xml2Document;

// The date-time format of the run files (local time, whole seconds).
constexpr const char* kRunFileTimeFormat = "%Y-%m-%d %H:%M:%S";
// An unset date-time as written to the run files.
constexpr const char* kInvalidTime = "invalid";

class ElementWriter {
public:
    // `parentPath` is the absolute path of the parent element, e.g.
    // "/controllerstate/configdata".
    ElementWriter(Xml2Document& document, const wxString& parentPath);

    void Flag(const char* name, bool value);
    void Int(const char* name, int value);
    void Text(const char* name, const wxString& value);
    void Real(const char* name, double value, int decimals);
    void Time(const char* name, const wxDateTime& value);

    // False once an element could not be written.
    bool IsOk() const { return m_ok; }

private:
    void Set(const char* name, const wxString& text);

    Xml2Document& m_document;
    wxString m_parentPath;
    bool m_ok = true;
};

// Missing elements read as the empty text: false, 0, 0.0, empty, unset.
class ElementReader {
public:
    ElementReader(const Xml2Document& document, const wxString& parentPath);

    void Flag(const char* name, bool& value);
    void Int(const char* name, int& value);
    void Text(const char* name, wxString& value);
    void Real(const char* name, double& value, int decimals);
    void Time(const char* name, wxDateTime& value);

private:
    wxString Get(const char* name) const;

    const Xml2Document& m_document;
    wxString m_parentPath;
};

// The date-time written as in the run files, or "invalid" when unset.
wxString FormatRunFileTime(const wxDateTime& value);
// The date-time of such a text; unset when it is not one.
wxDateTime ParseRunFileTime(const wxString& text);
