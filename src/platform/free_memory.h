#pragma once
// Giving freed heap memory back to the system. The allocator keeps the pages of what a program
// frees for its next allocations, so a large passing need would otherwise stay in the resident
// size for the rest of the run.

namespace pelka::platform {

// Returns the whole free pages of the heap to the system; they are mapped again when needed.
void ReturnFreeMemory();

}  // namespace pelka::platform
