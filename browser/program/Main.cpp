// Entry point of "Tidewell 2014 Result Browser".
#include "browser/ResultBrowserApp.h"

wxIMPLEMENT_APP(ResultBrowserApp);
