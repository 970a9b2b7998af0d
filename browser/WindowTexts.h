#pragma once
// The texts of the browser's window in the user's language (Chinese for
// 2052, German for 1031, English otherwise).

#include "browser/ResultFileCheck.h"

#include <wx/string.h>

struct WindowTexts {
    explicit WindowTexts(int language);

    wxString titleFormat;  // maker, product, version
    wxString listLabel;
    wxString open;
    wxString save;
    wxString submit;
    wxString close;
    wxString publicationNotice;
    wxString imageFolder;  // the language's folder below Images: "zr-hans", "de" or "en"
    wxString notOpened;      // file name, reason: a file that was not opened
    wxString unverified;     // file name: the list's entry of a file that did not verify
    wxString moreNotOpened;  // count: how many more were left out
    wxString missing;
    wxString tooLarge;
    wxString unreadable;
    wxString badSignature;
    wxString replaceQuestion;  // path: may an existing file be replaced
    // The file dialog's labels and buttons.
    wxString folderLabel;
    wxString nameLabel;
    wxString formatLabel;
    wxString openAction;
    wxString saveAction;
    wxString cancel;
    wxString homeFolder;
    wxString desktopFolder;

    // The notice for files left out of the list: the first one named with its
    // reason, the others counted.
    wxString NotOpened(const std::vector<RefusedFile>& refused) const;

    // The list's entry of a file: its name, marked when it did not verify.
    wxString EntryName(const wxString& path, ResultFileProblem problem) const;

    // The window title: the maker's name, the product name and its version.
    wxString Title(const wxString& maker, const wxString& product, const wxString& version) const;
};
