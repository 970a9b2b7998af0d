// Entry point of "Tidewell 2014 Server".
#include "server/ui/ServerApp.h"

wxIMPLEMENT_APP(ServerApp);
