#pragma once
// Tells a whole-run test where the controls a person would click are on the
// screen, so that it can click them with the pointer as a person does.
//
// Inert unless the environment names a file: with
//   TIDEWELL_TEST_WINDOWS=<file>
// each report appends the line "<name> <x> <y> <width> <height>" (screen
// pixels) to the file. A control reported again appends a new line; the
// last line of a name is where the control is now.

#include <wx/string.h>

class wxWindow;

void ReportWindowForTest(const wxString& name, const wxWindow* window);
