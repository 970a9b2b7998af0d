#include "harness/MessageTokenizer.h"

MessageTokenizer::MessageTokenizer(const wxString& text, const wxString& delimiter)
    : text_(text), delimiter_(delimiter)
{
}

bool MessageTokenizer::HasMoreTokens() const
{
    return position_ < text_.length();
}

wxString MessageTokenizer::GetNextToken()
{
    if (!HasMoreTokens())
        return wxString();
    size_t end = delimiter_.empty() ? wxString::npos : text_.find(delimiter_, position_);
    if (end == wxString::npos)
        end = text_.length();
    const wxString token = text_.substr(position_, end - position_);
    position_ = end + delimiter_.length();
    return token;
}
