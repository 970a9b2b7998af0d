/*
 * Splits a command line into an argument array, expands environment variables in each argument,
 * and tests whether a text is a numeric IPv4 or IPv6 address.
 */
#include "harness/CommandLine.h"

#include "core/Utils.h"

#include <arpa/inet.h>

bool SplitCommandLine(const wxString& line, wxArrayString& args, wxString& error)
{
    args.clear();
    wxString current;
    bool inArgument = false;
    wxUniChar quote = 0;
    for (const wxUniChar c : line) {
        // Inside quotes every character, spaces too, is kept as it is until the same quote comes
        // back; there is no escape, so a"b c"d gives the one argument ab cd.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                current += c;
        } else if (c == '"' || c == '\'') {
            // Marking the argument here keeps an empty pair of quotes as an empty argument.
            quote = c;
            inArgument = true;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                args.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quote != 0) {
        error = wxString::Format("unclosed %c quote", static_cast<char>(quote.GetValue()));
        return false;
    }
    if (inArgument)
        args.push_back(current);
    if (args.empty()) {
        error = "no program named";
        return false;
    }
    return true;
}

bool ExpandCommandLine(const wxString& line, wxArrayString& args, wxString& error)
{
    if (!SplitCommandLine(line, args, error))
        return false;
    // Expansion follows the split, so a variable's value containing spaces stays one argument.
    for (wxString& arg : args)
        arg = ExpandEnvVars(arg);
    return true;
}

bool IsIpLiteral(const wxString& text)
{
    const wxScopedCharBuffer ascii = text.utf8_str();
    // Sized for in6_addr, which also holds an IPv4 address.
    unsigned char address[sizeof(in6_addr)];
    return !text.empty() && (inet_pton(AF_INET, ascii.data(), address) == 1 ||
                             inet_pton(AF_INET6, ascii.data(), address) == 1);
}
