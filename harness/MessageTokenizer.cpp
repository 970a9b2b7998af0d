/*
 * Walks a position through the text: each token runs to the next delimiter or the end, and the
 * position then steps past that delimiter.
 */
#include "harness/MessageTokenizer.h"

MessageTokenizer::MessageTokenizer(std::string_view text, std::string_view delimiter)
    : text_(text), delimiter_(delimiter)
{
}

bool MessageTokenizer::HasMoreTokens() const
{
    return position_ < text_.length();
}

std::string_view MessageTokenizer::GetNextToken()
{
    if (!HasMoreTokens())
        return std::string_view();
    // An empty delimiter never matches, so the rest is one token.
    size_t end = delimiter_.empty() ? std::string_view::npos : text_.find(delimiter_, position_);
    if (end == std::string_view::npos)
        end = text_.length();
    const std::string_view token = text_.substr(position_, end - position_);
    position_ = end + delimiter_.length();
    return token;
}
