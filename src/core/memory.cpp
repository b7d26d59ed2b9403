#include "core/memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace core {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB come from the heap, where a freed block is reused, not from a mapping of
    // their own that is unmapped when freed (by default the limit starts at 128 KiB and only
    // grows after such a block has been freed). The free top of the heap is handed back only
    // beyond 64 MiB, so a list as large as an office's stays mapped for the next one, and memory
    // still stays bounded by the program's largest load.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace core
