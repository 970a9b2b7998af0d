/*
 * Queues a DialogExitEvent for the prompt's handler to handle later from its event loop; a null
 * handler gets no event.
 */
#include "controller/Prompts.h"

#include "controller/ControllerEvents.h"
#include "controller/ControllerIds.h"

void PostDialogExit(wxEvtHandler* handler)
{
    if (handler)
        handler->QueueEvent(new DialogExitEvent(ControllerEventId::DialogExit));
}
