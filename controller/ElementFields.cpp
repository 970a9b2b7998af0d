/*
 * Converts single state values to and from the text of child elements under one parent path, for
 * use as the two visitors of a field list. The writer records any failed set in a flag that
 * callers check once at the end; the reader always assigns, turning text it cannot use into a
 * default. Times go through one shared format, with an invalid time written as a marker text.
 */
#include "controller/ElementFields.h"

#include "core/NumberText.h"
#include "core/Xml2Document.h"

wxString FormatRunFileTime(const wxDateTime& value)
{
    // An unset (invalid) time is written as the marker, not formatted.
    return value.IsValid() ? value.Format(kRunFileTimeFormat) : wxString(kInvalidTime);
}

wxDateTime ParseRunFileTime(const wxString& text)
{
    wxDateTime value;
    wxString::const_iterator end;
    // Text with anything after the time, or the marker, parses to an invalid time.
    if (!value.ParseFormat(text, kRunFileTimeFormat, &end) || end != text.end())
        return wxDateTime();
    return value;
}

ElementWriter::ElementWriter(Xml2Document& document, const wxString& parentPath)
    : m_document(document), m_parentPath(parentPath)
{
}

void ElementWriter::Set(const char* name, const wxString& text)
{
    // A failure is latched in m_ok, while later fields are still written.
    if (!m_document.SetNodeContent(m_parentPath + "/" + name, text))
        m_ok = false;
}

void ElementWriter::Flag(const char* name, bool value)
{
    Set(name, value ? "true" : "false");
}

void ElementWriter::Int(const char* name, int value)
{
    Set(name, wxString::Format("%d", value));
}

void ElementWriter::Text(const char* name, const wxString& value)
{
    Set(name, value);
}

void ElementWriter::Real(const char* name, double value, int decimals)
{
    Set(name, numbertext::Fixed(value, decimals));
}

void ElementWriter::Time(const char* name, const wxDateTime& value)
{
    Set(name, FormatRunFileTime(value));
}

ElementReader::ElementReader(const Xml2Document& document, const wxString& parentPath)
    : m_document(document), m_parentPath(parentPath)
{
}

wxString ElementReader::Get(const char* name) const
{
    return m_document.GetNodeContent(m_parentPath + "/" + name);
}

void ElementReader::Flag(const char* name, bool& value)
{
    // Any text other than exactly "true", including "True" or "1", reads as false.
    value = Get(name) == "true";
}

void ElementReader::Int(const char* name, int& value)
{
    value = numbertext::LeadingInt(Get(name));
}

void ElementReader::Text(const char* name, wxString& value)
{
    value = Get(name);
}

void ElementReader::Real(const char* name, double& value, int)
{
    // The decimals argument only matters for writing.
    value = numbertext::LeadingDouble(Get(name));
}

void ElementReader::Time(const char* name, wxDateTime& value)
{
    value = ParseRunFileTime(Get(name));
}
