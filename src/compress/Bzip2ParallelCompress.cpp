#include "compress/Bzip2ParallelCompress.h"

#include <bzlib.h>

#include <limits>
#include <memory>

#include "compress/Bzip2BlockCuts.h"
#include "compress/Bzip2BlockEncoder.h"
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

namespace {

// One range's one-block stream: our encoder's, or libbz2's for a range it declines.
bool CompressRange(bzip2::BlockEncoder& encoder, const uint8_t* data, size_t size,
                   std::vector<uint8_t>& stream) {
  return encoder.EncodeStream(data, size, stream) || Bzip2CompressOneShot(data, size, stream);
}

// Puts the blocks of one-block streams together into one stream, in the order given.
class StreamSplicer {
 public:
  StreamSplicer(std::vector<uint8_t>& stream, size_t inputSize)
      : stream_(stream), out_(Emptied(stream, MostStreamBytes(inputSize))) {
    bzip2::PutHeader(out_, bzip2::kBestLevel);
  }

  // False, and nothing added, once a stream is not of exactly one block (a range cut where its
  // compressor did not close a block).
  bool Add(const std::vector<uint8_t>& blockStream) {
    bzip2::BlockBits bits;
    spliced_ = spliced_ && bzip2::OneBlockOf(blockStream.data(), blockStream.size(), bits);
    if (spliced_) {
      out_.Copy(blockStream.data(), bits.begin, bits.end - bits.begin);
      combined_ = bzip2::CombineCrc(combined_, bits.crc);
    }
    return spliced_;
  }

  // The stream so far; its bytes below FinalBytes() are not written again.
  std::vector<uint8_t>& Stream() { return stream_; }
  size_t FinalBytes() const { return static_cast<size_t>(out_.BitCount() / 8); }

  // True when every block was added.
  bool Finish() {
    if (spliced_) {
      bzip2::PutEnd(out_, combined_);
    }
    return spliced_;
  }

 private:
  // libbz2's bound for a stream, and room for the payload's frame: the vector never moves (a
  // move would copy what was already enciphered and hold it twice meanwhile), and the pages
  // reserved beyond what is written are never touched.
  static size_t MostStreamBytes(size_t inputSize) { return inputSize + inputSize / 100 + 616; }

  // The writer appends after what the vector holds.
  static std::vector<uint8_t>& Emptied(std::vector<uint8_t>& stream, size_t capacity) {
    stream.clear();
    stream.reserve(capacity);
    return stream;
  }

  std::vector<uint8_t>& stream_;
  bzip2::BitWriter out_;
  uint32_t combined_ = 0;
  bool spliced_ = true;
};

}  // namespace

bool Bzip2Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  bzip2::BlockEncoder encoder;
  const std::vector<size_t> starts = bzip2::BlockStarts(data, size, bzip2::kBestLevel);
  if (starts.size() <= 1) {
    return CompressRange(encoder, data, size, stream);
  }
  StreamSplicer splicer(stream, size);
  std::vector<uint8_t> block;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : size;
    if (!CompressRange(encoder, data + starts[i], end - starts[i], block) || !splicer.Add(block)) {
      break;
    }
  }
  // A range not compressed as one block: the stream is still the one-shot one.
  return splicer.Finish() || Bzip2CompressOneShot(data, size, stream);
}

Bzip2BlockPool::Bzip2BlockPool(unsigned threads)
    : limit_(3 * static_cast<size_t>(threads > 0 ? threads : 1)) {
  started_ = threads_.Start(threads > 0 ? threads : 1, [this] { Work(); });
}

Bzip2BlockPool::~Bzip2BlockPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  threads_.Join();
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
    const bool ok = CompressRange(encoder, block->data, block->size, block->stream);
    lock.lock();
    block->ok = ok;
    block->done = true;
    finished_.notify_all();
  }
}

void Bzip2BlockPool::Enqueue(Block* block, std::unique_lock<std::mutex>& lock) {
  ++held_;
  waiting_.push_back(block);
  lock.unlock();
  queued_.notify_one();
  lock.lock();
}

bool Bzip2BlockPool::Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& stream,
                              const StreamProgress& progress) {
  if (started_ == 0) {
    // No thread to queue the blocks for: queued, they would wait for ever. The caller hears of
    // no final bytes and takes the stream whole when this returns.
    return Bzip2Compress(data, size, stream);
  }
  bzip2::BlockCuts cuts(data, size);
  cuts.Extend();
  if (cuts.Complete() && cuts.Known() <= 1) {
    Block block;
    block.data = data;
    block.size = size;
    std::unique_lock<std::mutex> lock(mutex_);
    Enqueue(&block, lock);
    finished_.wait(lock, [&] { return block.done; });
    --held_;
    finished_.notify_all();
    stream.swap(block.stream);
    return block.ok;
  }

  StreamSplicer splicer(stream, size);
  std::deque<Block> blocks;  // those whose range is known; the pool holds pointers to them
  const auto addKnown = [&] {
    while (blocks.size() < cuts.Known()) {
      Block& block = blocks.emplace_back();
      block.data = data + cuts.Start(blocks.size() - 1);
      block.size = cuts.End(blocks.size() - 1) - cuts.Start(blocks.size() - 1);
    }
  };
  addKnown();
  size_t next = 0;  // the first block not yet queued
  for (size_t i = 0; !cuts.Complete() || i < blocks.size(); ++i) {
    {
      // Queue what the limit allows, then wait for block i. A caller whose blocks hold the whole
      // limit still gets block i done, as it is queued; then splicing it frees a place. Once
      // every known block is queued, scan for more meanwhile.
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (next < blocks.size() && held_ < limit_) {
          Enqueue(&blocks[next++], lock);
          continue;
        }
        if (next > i && blocks[i].done) {
          break;
        }
        if (next == blocks.size() && !cuts.Complete()) {
          lock.unlock();
          cuts.Extend();
          addKnown();
          lock.lock();
          continue;
        }
        finished_.wait(lock);
      }
    }
    Block& block = blocks[i];
    if (!block.ok) {
      block.stream.clear();  // Add refuses it, and every block after it
    }
    const bool added = splicer.Add(block.stream);
    std::vector<uint8_t>().swap(block.stream);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --held_;
      finished_.notify_all();
    }
    // After freeing the block's place, so the pool goes on compressing meanwhile.
    if (added && progress) {
      progress(splicer.Stream(), splicer.FinalBytes());
    }
  }
  if (splicer.Finish()) {
    return true;
  }
  // A range not compressed as one block: the stream is still the one-shot one.
  if (progress) {
    progress(stream, 0);
  }
  return Bzip2CompressOneShot(data, size, stream);
}

}  // namespace tess
