#pragma once

// Keeps the memory the program frees for its next allocations instead of
// handing it back to the system at once. A large diagram's steps (saving,
// converting, undoing) each allocate and free tens of megabytes; memory
// handed back has to be faulted in page by page on the next step, which on
// a virtual machine costs microseconds per page, more than the work on it.
// Call once at start-up, before the first large allocation.
void KeepFreedMemoryForReuse();
