#include "controller/Prompts.h"

#include "controller/ControllerIds.h"

void PostDialogExit(wxEvtHandler* handler)
{
    if (handler)
        handler->QueueEvent(new wxCommandEvent(wxEVT_MENU, ControllerEventId::DialogExit));
}
