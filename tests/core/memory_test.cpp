// Freed memory kept for reuse: a large block, such as a list of tens of thousands of rows, comes
// from the heap and stays there once freed, so the next list of its size touches no fresh pages.

#include "core/memory.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <gtest/gtest.h>

TEST(KeepFreedMemory, ALargeBlockFreedStaysForTheNextOne)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the heap's account is read from the GNU C library";
#else
    core::keepFreedMemory();
    constexpr std::size_t kBlock = 16 * 1024 * 1024;
    const struct mallinfo2 antes = mallinfo2();
    void* p = std::malloc(kBlock);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, kBlock);
    const struct mallinfo2 usado = mallinfo2();
    EXPECT_EQ(usado.hblkhd, antes.hblkhd) << "the block was mapped on its own: freeing it unmaps it";
    EXPECT_GE(usado.uordblks, antes.uordblks + kBlock);

    std::free(p);
    const struct mallinfo2 libre = mallinfo2();
    EXPECT_EQ(libre.arena, usado.arena) << "the heap was handed back to the system";
    EXPECT_GE(libre.fordblks, kBlock);

    // The next block of its size takes the same place.
    void* q = std::malloc(kBlock);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(mallinfo2().arena, usado.arena);
    std::free(q);
#endif
}
