/*
 * Parses the supported WQL subset into a class name, a list of selected properties and conditions,
 * then filters rows with them. Tokenize turns the text into names, quoted texts, whole numbers and
 * symbols, closed by an End token. Reader walks that list, and Parse fills class_, selected_ and
 * conditions_ from it, clearing them first so that nothing of an earlier query remains. Select
 * then checks every named property against the class's property list before matching rows through
 * Matches.
 */
#include "platform/WqlQuery.h"

#include <wx/wxcrt.h>

namespace platform {

namespace {

// Kind End marks the end of the list; a successful Tokenize appends exactly one, so Reader can
// look past the last real token.
struct Token {
    enum class Kind { Name, Text, Number, Symbol, End } kind = Kind::End;
    wxString text;
};

bool IsNameStart(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// Splits the query into tokens; false at a character no token starts with or
// at a text without its closing quote.
bool Tokenize(const wxString& wql, std::vector<Token>& tokens)
{
    const size_t length = wql.length();
    size_t i = 0;
    while (i < length) {
        const wxUniChar c = wql[i];
        Token token;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Digits may follow the first character, so Win32_Volume is one Name token.
        if (IsNameStart(c)) {
            token.kind = Token::Kind::Name;
            while (i < length && (IsNameStart(wql[i]) || IsDigit(wql[i])))
                token.text << wql[i++];
        } else if (IsDigit(c) || (c == '-' && i + 1 < length && IsDigit(wql[i + 1]))) {
            // A minus counts only when a digit follows, so -12 is one Number token, while a lone
            // minus fails the tokenizer.
            token.kind = Token::Kind::Number;
            token.text << wql[i++];
            while (i < length && IsDigit(wql[i]))
                token.text << wql[i++];
        } else if (c == '\'' || c == '"') {
            // The token keeps the text without its quotes; a backslash adds the next character as
            // it is, and a quote of the other kind needs no escape.
            token.kind = Token::Kind::Text;
            bool closed = false;
            // The loop stops once the closing quote is consumed, leaving i just past it.
            for (++i; i < length && !closed; ++i) {
                if (wql[i] == c)
                    closed = true;
                else if (wql[i] == '\\' && i + 1 < length)
                    token.text << wql[++i];
                else
                    token.text << wql[i];
            }
            if (!closed)
                return false;
        } else if (wql.compare(i, 2, "<>") == 0 || wql.compare(i, 2, "!=") == 0) {
            // Both spellings of not-equal are stored as <>, so the parser checks only one.
            token.kind = Token::Kind::Symbol;
            token.text = "<>";
            i += 2;
        } else if (c == '*' || c == ',' || c == '=') {
            token.kind = Token::Kind::Symbol;
            token.text = c;
            ++i;
        } else {
            return false;
        }
        tokens.push_back(token);
    }
    // The End token lets Peek and Take at the end of the query return a token instead of reading
    // past the vector.
    tokens.push_back(Token());
    return true;
}

class Reader {
public:
    explicit Reader(const std::vector<Token>& tokens) : tokens_(tokens) {}

    const Token& Peek() const { return tokens_[at_]; }
    // Take never moves past the final End token, so taking again at the end keeps returning End.
    const Token& Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
    bool TakeKeyword(const char* keyword)
    {
        if (Peek().kind != Token::Kind::Name || Peek().text.CmpNoCase(keyword) != 0)
            return false;
        Take();
        return true;
    }
    bool TakeSymbol(const char* symbol)
    {
        if (Peek().kind != Token::Kind::Symbol || Peek().text != symbol)
            return false;
        Take();
        return true;
    }
    bool TakeName(wxString& name)
    {
        if (Peek().kind != Token::Kind::Name)
            return false;
        name = Take().text;
        return true;
    }

private:
    const std::vector<Token>& tokens_;
    size_t at_ = 0;
};

// Compared without regard to case, like WmiNameLess, so label finds Label.
bool HasProperty(const wxArrayString& properties, const wxString& name)
{
    for (const wxString& property : properties)
        if (property.CmpNoCase(name) == 0)
            return true;
    return false;
}

}  // namespace

long WqlQuery::Parse(const wxString& wql)
{
    class_.clear();
    selected_.clear();
    conditions_.clear();
    std::vector<Token> tokens;
    if (!Tokenize(wql, tokens))
        return kWmiInvalidQuery;
    Reader reader(tokens);
    // Text whose first token is not SELECT counts as the wrong kind of query rather than a
    // malformed one.
    if (!reader.TakeKeyword("SELECT"))
        return kWmiInvalidQueryType;

    // Without * at least one property must follow, the names separated by commas; SELECT , FROM
    // fails at the first TakeName.
    if (!reader.TakeSymbol("*")) {
        do {
            wxString property;
            if (!reader.TakeName(property))
                return kWmiInvalidQuery;
            selected_.Add(property);
        } while (reader.TakeSymbol(","));
    }
    // Name tokens never hold quotes, so the class can only be a bare name.
    if (!reader.TakeKeyword("FROM") || !reader.TakeName(class_))
        return kWmiInvalidQuery;

    // Conditions are joined only by AND; an OR after a condition stays unread and fails the final
    // End check.
    if (reader.TakeKeyword("WHERE")) {
        do {
            Condition condition;
            if (!reader.TakeName(condition.property))
                return kWmiInvalidQuery;
            if (reader.TakeSymbol("<>"))
                condition.equal = false;
            else if (!reader.TakeSymbol("="))
                return kWmiInvalidQuery;
            // Take hands over whatever comes next, End included, so a missing literal falls into
            // the invalid case below.
            const Token& value = reader.Take();
            Literal& literal = condition.literal;
            if (value.kind == Token::Kind::Text) {
                literal.kind = Literal::Kind::Text;
                literal.text = value.text;
            } else if (value.kind == Token::Kind::Number && value.text.ToLongLong(&literal.number)) {
                // ToLongLong fails on a number beyond the range of long long, which sends the
                // token to the invalid case.
                literal.kind = Literal::Kind::Number;
            } else if (value.kind == Token::Kind::Name &&
                       (value.text.CmpNoCase("TRUE") == 0 || value.text.CmpNoCase("FALSE") == 0)) {
                literal.kind = Literal::Kind::Boolean;
                // TRUE and FALSE are kept as 1 and 0, with kind Boolean so that they match only
                // Bool values.
                literal.number = value.text.CmpNoCase("TRUE") == 0 ? 1 : 0;
            } else if (value.kind != Token::Kind::Name || value.text.CmpNoCase("NULL") != 0) {
                // Reached for any other token; the name NULL skips this and leaves the literal at
                // its default kind Null.
                return kWmiInvalidQuery;
            }
            conditions_.push_back(condition);
        } while (reader.TakeKeyword("AND"));
    }
    // Text left after a complete query, such as a trailing OR 1=1, makes it invalid.
    return reader.Peek().kind == Token::Kind::End ? kWmiOk : kWmiInvalidQuery;
}

wxString WqlQuery::Quote(const wxString& text)
{
    // A backslash goes before each backslash and single quote: for the text a'b the result is
    // 'a\'b', which Tokenize reads back as the one text a'b.
    wxString quoted = "'";
    for (const wxUniChar c : text) {
        if (c == '\\' || c == '\'')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

long WqlQuery::Select(const wxArrayString& properties, const std::vector<WmiRow>& rows,
                      std::vector<WmiRow>& selected) const
{
    // Every name in the query is checked before any row is read, so a misspelt property gives
    // kWmiInvalidQuery and not an empty result.
    selected.clear();
    for (const wxString& name : selected_)
        if (!HasProperty(properties, name))
            return kWmiInvalidQuery;
    for (const Condition& condition : conditions_)
        if (!HasProperty(properties, condition.property))
            return kWmiInvalidQuery;

    for (const WmiRow& row : rows) {
        bool matches = true;
        for (const Condition& condition : conditions_) {
            // A property missing from the row is matched as Null, so X = NULL selects the row and
            // X <> NULL does not.
            const auto value = row.find(condition.property);
            const WmiValue none;
            // A condition holds when the match result equals its operator, so for <> a row passes
            // exactly when its value does not match.
            matches = Matches(value == row.end() ? none : value->second, condition.literal) == condition.equal;
            if (!matches)
                break;
        }
        if (!matches)
            continue;
        // With * the whole row is copied unchanged.
        if (selected_.empty()) {
            selected.push_back(row);
            continue;
        }
        WmiRow cut;
        for (const wxString& name : selected_) {
            const auto value = row.find(name);
            // A selected property the row lacks still appears in the result, as a Null value.
            cut[name] = value == row.end() ? WmiValue() : value->second;
        }
        selected.push_back(cut);
    }
    return kWmiOk;
}

// Only values and literals of the same kind can match, so Size = '10' selects nothing; texts
// compare without regard to case.
bool WqlQuery::Matches(const WmiValue& value, const Literal& literal)
{
    using Type = WmiValue::Type;
    switch (value.GetType()) {
    case Type::Null:
        return literal.kind == Literal::Kind::Null;
    case Type::String:
        return literal.kind == Literal::Kind::Text && value.GetString().CmpNoCase(literal.text) == 0;
    case Type::Int64:
    case Type::Int32:
    case Type::Int16:
    case Type::UInt8:
        return literal.kind == Literal::Kind::Number && value.GetInteger() == literal.number;
    case Type::Real32:
    case Type::Real64:
        // Reals match only when exactly equal to the whole number, so 2.5 equals neither 2 nor 3.
        return literal.kind == Literal::Kind::Number && value.GetReal() == static_cast<double>(literal.number);
    case Type::Bool:
        return literal.kind == Literal::Kind::Boolean && value.GetBool() == (literal.number != 0);
    // Arrays match no literal, so = on them selects no row and <> selects every row.
    case Type::StringArray:
        return false;
    }
    return false;
}

}  // namespace platform
