/*
 * Defines the three event types declared in the header, one definition each for the whole program.
 */
#include "controller/ControllerEvents.h"

wxDEFINE_EVENT(StateChangedEventType, StateChangedEvent);
wxDEFINE_EVENT(ControllerDoneEventType, ControllerDoneEvent);
wxDEFINE_EVENT(DialogExitEventType, DialogExitEvent);
