#pragma once
// Command lines of scenario scripts, turned into argument arrays without a
// shell.
//
// A command line is split at blanks and tabs. A part in double or single
// quotes keeps its blanks and the other kind of quote; the quotes themselves
// are dropped, and parts that touch join into one argument ("a b"c is the
// single argument `a bc`, "" an empty argument). Nothing else is special:
// "$", ";", "|", ">", "*" and backslashes are ordinary characters, so no
// text in a scenario or in a value substituted into it can start anything
// but the program its first argument names.
//
// Environment references (%NAME%) are expanded in each argument after the
// split, so a value with blanks stays one argument.

#include <wx/arrstr.h>
#include <wx/string.h>

// False, with `error` saying why, for an unclosed quote or a line with no
// argument at all.
bool SplitCommandLine(const wxString& line, wxArrayString& args, wxString& error);

// The arguments of the line, each with its environment references expanded;
// false as SplitCommandLine.
bool ExpandCommandLine(const wxString& line, wxArrayString& args, wxString& error);

// True for an IPv4 or IPv6 address literal ("192.168.1.20", "fe80::1").
bool IsIpLiteral(const wxString& text);
