// The entry point of "Tidewell 2014".
#include "app/StandAloneApp.h"

wxIMPLEMENT_APP(StandAloneApp);
