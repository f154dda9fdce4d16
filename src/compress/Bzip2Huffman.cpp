#include "compress/Bzip2Huffman.h"

namespace tess::bzip2 {

namespace {

// A binary min-heap of tree nodes by weight, slots from 1; slot 0 holds node 0, whose weight 0
// stops every climb. Only a strictly smaller weight moves a node up, and a node sinks past
// children of equal weight: these rules decide which of equal weights join first.
class NodeHeap {
 public:
  explicit NodeHeap(const int32_t* weight) : weight_(weight) { slots_[0] = 0; }

  int Size() const { return size_; }

  void Push(int32_t node) {
    int at = ++size_;
    while (weight_[node] < weight_[slots_[at / 2]]) {
      slots_[at] = slots_[at / 2];
      at /= 2;
    }
    slots_[at] = node;
  }

  int32_t Pop() {
    const int32_t top = slots_[1];
    const int32_t node = slots_[size_--];
    int at = 1;
    for (;;) {
      int child = 2 * at;
      if (child > size_) {
        break;
      }
      if (child < size_ && weight_[slots_[child + 1]] < weight_[slots_[child]]) {
        ++child;
      }
      if (weight_[node] < weight_[slots_[child]]) {
        break;
      }
      slots_[at] = slots_[child];
      at = child;
    }
    slots_[at] = node;
    return top;
  }

 private:
  const int32_t* weight_;
  int32_t slots_[kMaxAlphabet + 2] = {};
  int size_ = 0;
};

constexpr int32_t kDepthMask = 0xff;

// A parent's weight: the children's counts added, and one more than the deeper child's depth.
int32_t Join(int32_t a, int32_t b) {
  const int32_t depthA = a & kDepthMask;
  const int32_t depthB = b & kDepthMask;
  return ((a & ~kDepthMask) + (b & ~kDepthMask)) | (1 + (depthA > depthB ? depthA : depthB));
}

}  // namespace

void MakeCodeLengths(const int32_t* counts, int alphabet, int maxLength, uint8_t* lengths) {
  // Leaves are nodes 1..alphabet, inner nodes follow; a weight is count << 8 | depth.
  int32_t weight[2 * kMaxAlphabet] = {};
  int32_t parent[2 * kMaxAlphabet];
  for (int i = 1; i <= alphabet; ++i) {
    weight[i] = (counts[i - 1] == 0 ? 1 : counts[i - 1]) << 8;
  }
  for (;;) {
    NodeHeap heap(weight);
    for (int i = 1; i <= alphabet; ++i) {
      parent[i] = -1;
      heap.Push(i);
    }
    int nodes = alphabet;
    while (heap.Size() > 1) {
      const int32_t a = heap.Pop();
      const int32_t b = heap.Pop();
      ++nodes;
      parent[a] = nodes;
      parent[b] = nodes;
      weight[nodes] = Join(weight[a], weight[b]);
      parent[nodes] = -1;
      heap.Push(nodes);
    }
    bool tooLong = false;
    for (int i = 1; i <= alphabet; ++i) {
      int depth = 0;
      for (int32_t k = i; parent[k] >= 0; k = parent[k]) {
        ++depth;
      }
      lengths[i - 1] = static_cast<uint8_t>(depth);
      tooLong = tooLong || depth > maxLength;
    }
    if (!tooLong) {
      return;
    }
    for (int i = 1; i <= alphabet; ++i) {
      weight[i] = (1 + (weight[i] >> 8) / 2) << 8;
    }
  }
}

void AssignCodes(const uint8_t* lengths, int alphabet, uint32_t* codes) {
  int shortest = 32;
  int longest = 0;
  for (int i = 0; i < alphabet; ++i) {
    shortest = lengths[i] < shortest ? lengths[i] : shortest;
    longest = lengths[i] > longest ? lengths[i] : longest;
  }
  uint32_t next = 0;
  for (int length = shortest; length <= longest; ++length) {
    for (int i = 0; i < alphabet; ++i) {
      if (lengths[i] == length) {
        codes[i] = next++;
      }
    }
    next <<= 1;
  }
}

}  // namespace tess::bzip2
