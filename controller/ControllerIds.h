#pragma once
// The numbers by which the controller's states, events and dialog results are
// known to the controller, its states and the application.

namespace StateKey {
// Returned by a state operation to stay in the current state.
constexpr int Stay = 0x20000001;
constexpr int Ready = 0x20000002;
constexpr int Connected = 0x20000003;
constexpr int VerifyConfig = 0x20000004;
constexpr int Running = 0x20000005;
constexpr int Battery = 0x20000006;
constexpr int Reconnect = 0x20000007;
constexpr int Done = 0x20000008;
constexpr int Cancel = 0x20000009;
constexpr int Error = 0x2000000B;
}  // namespace StateKey

// What StateChangedEvent carries; the application maps it to a text.
namespace StateId {
constexpr int Ready = 0x10000001;
constexpr int Connected = 0x10000002;
constexpr int VerifyConfig = 0x10000003;
constexpr int Reconnect = 0x10000004;
constexpr int Running = 0x10000005;
constexpr int Battery = 0x10000006;
constexpr int Error = 0x10000007;
constexpr int Cancel = 0x10000008;
constexpr int Done = 0x10000009;
}  // namespace StateId

namespace ControllerEventId {
// Socket events of the controller's end of the transport.
constexpr int Socket = 1001;
// The timers of the states, the battery polling and the wait for a shutdown.
constexpr int StateTimer = 2001;
constexpr int BatteryTimer = 3001;
constexpr int ShutdownTimer = 4001;
// The event (DialogExitEvent) a state's dialog posts when it has ended.
constexpr int DialogExit = 4003;
}  // namespace ControllerEventId

// How the wait, retry and verification dialogs ended.
namespace DialogResult {
constexpr int Continue = 5100;   // continue, retry, or the countdown ran out
constexpr int Cancelled = 5101;  // the user's Cancel (or the close box)
constexpr int Closed = 5115;     // closed by the program while the run is being stopped
}  // namespace DialogResult

// The outcome a ControllerDoneEvent carries as its id.
namespace RunOutcome {
constexpr int Completed = 1;
constexpr int Cancelled = 2;
}  // namespace RunOutcome
