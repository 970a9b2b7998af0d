#pragma once
// Splits a text on a whole delimiter string. Two adjacent delimiters give an
// empty token between them; a delimiter at the very end gives no further
// token; occurrences do not overlap (a%%%b on "%%" gives "a", then "%b").
// Tokens are slices of the text, so a long text is split without a copy.

#include <string_view>

class MessageTokenizer {
public:
    // The text's bytes must outlive the tokenizer and its tokens.
    MessageTokenizer(std::string_view text, std::string_view delimiter);

    bool HasMoreTokens() const;
    // The empty text once the end has been reached.
    std::string_view GetNextToken();

private:
    std::string_view text_;
    std::string_view delimiter_;
    size_t position_ = 0;
};
