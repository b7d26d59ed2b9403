#pragma once
// How the program's memory is kept between one piece of work and the next.

namespace core {

// Keeps the memory the program frees for its own reuse instead of handing it back to the system
// at once: a list of tens of thousands of rows freed and then read again (a window closed and
// opened anew, a list refilled) reuses the pages of the last one instead of faulting in fresh
// ones. Called once at start, before anything is allocated in bulk.
void keepFreedMemory();

}  // namespace core
