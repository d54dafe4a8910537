#pragma once

// Hands the pages of freed heap blocks back to the system. The C library keeps what a large
// structure freed for the next allocations, so a process that just dropped a list of thousands of
// objects stays as large as it was at its peak; a caller that freed much at once asks for it back.
// Costs a walk over the heap's free blocks: not for every small free. Any thread.
void ReleaseFreedMemory();
