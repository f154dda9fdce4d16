#include "package/Bzip2ParallelCompress.h"

#include <bzlib.h>

#include <limits>
#include <memory>

#include "package/Bzip2BlockEncoder.h"
#include "package/Bzip2Blocks.h"

namespace tess {

bool Bzip2CompressOneShot(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  if (static_cast<uint64_t>(size) > std::numeric_limits<unsigned int>::max()) {
    return false;
  }
  // libbz2's own bound for its output: 1% more than the input plus 600 bytes.
  const uint64_t bound = static_cast<uint64_t>(size) + size / 100 + 600;
  stream.resize(static_cast<size_t>(bound < std::numeric_limits<unsigned int>::max()
                                        ? bound
                                        : std::numeric_limits<unsigned int>::max()));
  // Passed in as the buffer's capacity and set by libbz2 to the bytes written.
  unsigned int length = static_cast<unsigned int>(stream.size());
  char none = 0;  // libbz2 refuses a null source even for no bytes
  char* source = size == 0 ? &none : const_cast<char*>(reinterpret_cast<const char*>(data));
  const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(stream.data()), &length, source,
                                          static_cast<unsigned int>(size), bzip2::kBestLevel, 0, 0);
  if (rc != BZ_OK) {
    stream.clear();
    return false;
  }
  stream.resize(length);
  return true;
}

// Zero threads count as one. Four threads give a limit of 12 held blocks.
Bzip2BlockPool::Bzip2BlockPool(unsigned threads)
    : limit_(3 * static_cast<size_t>(threads > 0 ? threads : 1)) {
  for (unsigned i = 0; i < (threads > 0 ? threads : 1); ++i) {
    threads_.emplace_back([this] { Work(); });
  }
}

// All Compress calls must have returned by now, because workers that see `stopping_` leave queued
// blocks undone.
Bzip2BlockPool::~Bzip2BlockPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void Bzip2BlockPool::Work() {
  bzip2::BlockEncoder encoder;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) {
      return;
    }
    Block* block = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    // Our encoder gives libbz2's bytes in a fraction of its time; libbz2 takes what it declines.
    const bool ok = encoder.EncodeStream(block->data, block->size, block->stream) ||
                    Bzip2CompressOneShot(block->data, block->size, block->stream);
    lock.lock();
    block->ok = ok;
    block->done = true;
    finished_.notify_all();
  }
}

// The lock must be held on entry and is held again on return, but it is released in between, so
// the caller has to test `held_` afresh.
void Bzip2BlockPool::Enqueue(Block* block, std::unique_lock<std::mutex>& lock) {
  ++held_;
  waiting_.push_back(block);
  lock.unlock();
  queued_.notify_one();
  lock.lock();
}

bool Bzip2BlockPool::Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  const std::vector<size_t> starts = bzip2::BlockStarts(data, size, bzip2::kBestLevel);
  // Sized once and never grown, since workers hold pointers to its elements. Empty input has no
  // starts but still gets one block, which yields the stream of an empty input.
  std::vector<Block> blocks(starts.size() > 0 ? starts.size() : 1);
  for (size_t i = 0; i < starts.size(); ++i) {
    blocks[i].data = data + starts[i];
    blocks[i].size = (i + 1 < starts.size() ? starts[i + 1] : size) - starts[i];
  }
  if (blocks.size() == 1) {
    blocks[0].data = data;
    blocks[0].size = size;
    std::unique_lock<std::mutex> lock(mutex_);
    Enqueue(&blocks[0], lock);
    finished_.wait(lock, [&] { return blocks[0].done; });
    --held_;
    finished_.notify_all();
    stream.swap(blocks[0].stream);
    return blocks[0].ok;
  }

  stream.clear();
  stream.reserve(size / 4);
  bzip2::BitWriter out(stream);
  bzip2::PutHeader(out, bzip2::kBestLevel);
  uint32_t combined = 0;
  bool spliced = true;
  size_t next = 0;  // the first block not yet queued
  for (size_t i = 0; i < blocks.size(); ++i) {
    {
      // Queue what the limit allows, then wait for block i. A caller whose blocks hold the whole
      // limit still gets block i done, as it is queued; then splicing it frees a place.
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (next < blocks.size() && held_ < limit_) {
          Enqueue(&blocks[next++], lock);
          continue;
        }
        // When `next` equals `i`, this caller holds no places, as its earlier blocks were all
        // released, so it waits only for others to free one.
        if (next > i && blocks[i].done) {
          break;
        }
        finished_.wait(lock);
      }
    }
    Block& block = blocks[i];
    bzip2::BlockBits bits;
    if (spliced && block.ok && bzip2::OneBlockOf(block.stream.data(), block.stream.size(), bits)) {
      out.Copy(block.stream.data(), bits.begin, bits.end - bits.begin);
      // Order matters because of the rotation: block CRCs 1 then 2 combine to 0, but 2 then 1 to
      // 5.
      combined = bzip2::CombineCrc(combined, bits.crc);
    } else {
      // The loop still runs to the end, because workers may hold pointers into `blocks` until each
      // queued one is done.
      spliced = false;
    }
    // Swapping frees the memory, where clear() would keep the capacity. It comes before the place
    // is given up, so the limit bounds the memory in use.
    std::vector<uint8_t>().swap(block.stream);
    std::lock_guard<std::mutex> lock(mutex_);
    --held_;
    finished_.notify_all();
  }
  if (!spliced) {
    // A range libbz2 did not compress as one block: the stream is still the one-shot one.
    return Bzip2CompressOneShot(data, size, stream);
  }
  bzip2::PutEnd(out, combined);
  return true;
}

}  // namespace tess
