#pragma once
// The allocator keeps memory freed by a large piece of work (a long message)
// for later use; this hands what it can of it back to the system, so that a
// long-running program is not left at its peak.

namespace platform {

void ReturnFreedMemory();

}  // namespace platform
