/*
 * Tests a byte block whose copies share one buffer until a holder changes it. Each test makes two
 * holders share, alters one by writing, resetting, allocating, adopting or appending, and checks
 * that the other still sees its old bytes. Share counts and pointer comparisons tell real sharing
 * from equal copies. Empty blocks, moved-from blocks and failed allocations are covered too.
 */
#include "core/ContentBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tess {
namespace {

const uint8_t kBytes[] = {1, 2, 3, 4, 5};

TEST(ContentBlock, NewBlockIsEmptyAndAlone) {
  ContentBlock block;
  EXPECT_EQ(block.Length(), 0u);
  EXPECT_FALSE(block.HasBytes());
  EXPECT_EQ(block.Bytes(), nullptr);
  EXPECT_EQ(block.WritableBytes(), nullptr);
  EXPECT_EQ(block.ShareCount(), 1);
  // A request for zero bytes reports false, so callers can't read false as out of memory alone.
  EXPECT_FALSE(block.Allocate(0));
}

TEST(ContentBlock, CopiesShareUntilOneWrites) {
  ContentBlock a;
  ASSERT_TRUE(a.Assign(kBytes, 5));
  ContentBlock b = a;
  EXPECT_EQ(a.ShareCount(), 2);
  EXPECT_EQ(a.Bytes(), b.Bytes());

  // Asking for writable bytes is what separates the holders, before anything is written. Pointers
  // taken from Bytes() earlier on this holder no longer show its content afterwards.
  uint8_t* writable = b.WritableBytes();
  ASSERT_NE(writable, nullptr);
  writable[0] = 99;
  EXPECT_NE(a.Bytes(), b.Bytes());
  EXPECT_EQ(a.Bytes()[0], 1) << "the other holder keeps its bytes";
  EXPECT_EQ(b.Bytes()[0], 99);
  EXPECT_EQ(a.ShareCount(), 1);
  EXPECT_EQ(b.ShareCount(), 1);
  EXPECT_EQ(b.WritableBytes(), writable) << "a block held alone is changed in place";
}

TEST(ContentBlock, ReplacingOneHolderLeavesTheOther) {
  ContentBlock a;
  ASSERT_TRUE(a.Assign(kBytes, 5));
  ContentBlock b;
  b = a;
  b.Reset();
  EXPECT_EQ(b.Length(), 0u);
  EXPECT_EQ(a.Length(), 5u);
  EXPECT_EQ(a.ShareCount(), 1);

  b = a;
  // Allocating while shared gives b a new buffer; a keeps its five bytes.
  ASSERT_TRUE(b.Allocate(3));
  EXPECT_EQ(a.Length(), 5u);
  EXPECT_EQ(0, std::memcmp(a.Bytes(), kBytes, 5));

  ContentBlock moved = std::move(a);
  EXPECT_EQ(moved.Length(), 5u);
  EXPECT_EQ(a.Length(), 0u);  // NOLINT: a moved-from holder behaves as an empty block
  EXPECT_EQ(a.Bytes(), nullptr);
  // A moved-from holder can be assigned again and joins the sharing as usual.
  a = moved;
  EXPECT_EQ(a.ShareCount(), 2);
}

TEST(ContentBlock, AdoptTakesTheBytesWithoutCopying) {
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[4]{9, 8, 7, 6});
  const uint8_t* raw = bytes.get();
  ContentBlock block;
  ASSERT_TRUE(block.Assign(kBytes, 5));
  // A second holder of the old bytes, to show that adopting replaces only this block's buffer.
  const ContentBlock other = block;
  block.Adopt(std::move(bytes), 4);
  EXPECT_EQ(block.Bytes(), raw);
  EXPECT_EQ(block.Length(), 4u);
  EXPECT_EQ(other.Length(), 5u);
  EXPECT_EQ(other.ShareCount(), 1);
}

TEST(ContentBlock, AppendMakesANewBlockOfBoth) {
  ContentBlock block;
  ASSERT_TRUE(block.Append(kBytes, 2));
  // Held across the next append, so growing the shared buffer in place would show up here.
  const ContentBlock before = block;
  ASSERT_TRUE(block.Append(kBytes + 2, 3));
  EXPECT_EQ(block.Length(), 5u);
  EXPECT_EQ(0, std::memcmp(block.Bytes(), kBytes, 5));
  EXPECT_EQ(before.Length(), 2u) << "a holder of the old block still sees the old bytes";
  // Appending nothing succeeds even with a null pointer and leaves the length alone.
  EXPECT_TRUE(block.Append(nullptr, 0));
  EXPECT_EQ(block.Length(), 5u);
}

TEST(ContentBlock, ImpossibleAllocationFailsCleanly) {
  ContentBlock block;
  ASSERT_TRUE(block.Assign(kBytes, 5));
  // More than any test machine hands out; nothrow new answers null instead of throwing.
  if (block.Allocate(0xFFFFFFF0u)) {
    GTEST_SKIP() << "the machine really had 4 GB to spare";
  }
  // The old five bytes are not kept when the allocation fails; the block ends up empty.
  EXPECT_FALSE(block.HasBytes());
  EXPECT_EQ(block.Bytes(), nullptr);
}

}  // namespace
}  // namespace tess
