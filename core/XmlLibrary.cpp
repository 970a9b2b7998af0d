/*
 * Sets up libxml2 once per process and routes its messages to the verbose log. The wrapped
 * external entity loader refuses any resource that names a URL scheme other than "file:" and
 * forwards everything else to the library's own loader. Generic messages can arrive in fragments,
 * so they pass through one shared, mutex-guarded PendingLine that logs only whole lines.
 * Structured errors go straight to ErrorMessage. Initialise must run before any parse, because it
 * stores the default loader that LocalOnlyLoader forwards to.
 */
#include "core/XmlLibrary.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlIO.h>
#include <wx/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <mutex>

namespace {

// One record of the library may arrive in several calls; it is complete
// when the collected text ends with a line feed.
class PendingLine {
public:
    // Each piece is formatted and decoded as UTF-8. When that decoding yields nothing for
    // non-empty bytes, Latin-1 is used instead so the text still shows. Pieces collect until the
    // collected text ends in a line feed, which is then dropped before logging.
    void Append(const char* format, va_list args)
    {
        char buffer[5000];
        vsnprintf(buffer, sizeof buffer, format, args);
        wxString piece = wxString::FromUTF8(buffer);
        if (piece.empty() && buffer[0] != '\0')
            piece = wxString(buffer, wxConvISO8859_1);
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ += piece;
        if (pending_.EndsWith("\n")) {
            pending_.RemoveLast();
            wxLogVerbose("%s", pending_);
            pending_.clear();
        }
    }

private:
    std::mutex mutex_;
    wxString pending_;
};

PendingLine& GenericLine()
{
    // A function-local static: one collector per process, built on first call, shared by every
    // thread that reaches GenericMessage.
    static PendingLine line;
    return line;
}

void GenericMessage(void*, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GenericLine().Append(format, args);
    va_end(args);
}

xmlExternalEntityLoader defaultLoader = nullptr;

// True when the resource names a URL scheme other than "file:" (http, ftp,
// and whatever a future library version may learn to fetch).
bool IsRemote(const char* url)
{
    if (url == nullptr)
        return false;
    const char* p = url;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' ||
           *p == '-' || *p == '.')
        ++p;
    if (*p != ':' || p == url)
        return false;
    return strncasecmp(url, "file:", 5) != 0;
}

xmlParserInputPtr LocalOnlyLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    if (IsRemote(url)) {
        wxLogWarning("XML: refused to load the remote resource %s", wxString::FromUTF8(url));
        return nullptr;
    }
    // defaultLoader was captured in Initialise before this loader was installed, so here it is the
    // library's original loader.
    return defaultLoader(url, id, context);
}

}  // namespace

namespace xmllibrary {

void Initialise()
{
    static std::once_flag once;
    // The thread-default handlers apply to threads created afterwards; the parser and loader
    // set-up must happen only once.
    std::call_once(once, [] {
        xmlInitParser();
        defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(LocalOnlyLoader);
        xmlThrDefSetGenericErrorFunc(nullptr, GenericMessage);
        xmlThrDefSetStructuredErrorFunc(nullptr, ErrorMessage);
    });
    // Run on every call so that calling Initialise from a thread also routes that thread's
    // messages, not only those of the first caller.
    xmlSetGenericErrorFunc(nullptr, GenericMessage);
    xmlSetStructuredErrorFunc(nullptr, ErrorMessage);
}

void ErrorMessage(void*, xmlErrorPtr error)
{
    if (error == nullptr || error->message == nullptr)
        return;
    wxString reason = wxString::FromUTF8(error->message);
    // Same Latin-1 fallback as PendingLine when the message bytes are not valid UTF-8.
    if (reason.empty())
        reason = wxString(error->message, wxConvISO8859_1);
    // Trims trailing white space, such as the line feed the library appends, so each record is one
    // log line.
    reason.Trim();
    if (error->file != nullptr)
        wxLogVerbose("%s:%d: %s", wxString::FromUTF8(error->file), error->line, reason);
    else
        wxLogVerbose("XML: %s", reason);
}

}  // namespace xmllibrary
