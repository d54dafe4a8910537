// Freed heap pages given back to the system.

#include "platform/freed_memory.h"

#include "tests/common/memory_peak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(FreedMemoryTest, PagesOfFreedBlocksGoBackBelowABlockStillInUse)
{
    if (!qrvltest::ResidentMemoryIsOurs)
        GTEST_SKIP() << qrvltest::SanitizerHeapReason;
    // 64 MB in small blocks, as a loaded list allocates its objects, with one block after them still
    // held: the heap cannot shrink from its top, so only a release gives the pages back.
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(256 * 1024);
    for (int i = 0; i < 256 * 1024; ++i) {
        blocks.emplace_back(new char[256]);
        std::fill_n(blocks.back().get(), 256, char(i));
    }
    const auto held = std::make_unique<char[]>(256);
    const qint64 full = qrvltest::processStatusKB("VmRSS");
    blocks.clear();
    blocks.shrink_to_fit();
    const qint64 freed = qrvltest::processStatusKB("VmRSS");
    ReleaseFreedMemory();
    const qint64 released = qrvltest::processStatusKB("VmRSS");
    ASSERT_GT(full, 0);
    ASSERT_GT(released, 0);
    // Freed alone, the blocks' pages stay resident; released, most of them (64 MB) go.
    EXPECT_GT(freed - released, 40 * 1024)
        << "kB given back: full " << full << ", freed " << freed << ", released " << released;
    held[0] = 1;
}

} // namespace
