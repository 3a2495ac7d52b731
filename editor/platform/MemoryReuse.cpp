#include "MemoryReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Blocks up to 32 MB come from the heap rather than a mapping of their
    // own (the largest the allocator would choose by itself), and the heap
    // gives back its free top only beyond 512 MB; a diagram that large
    // already used that much.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}
