// Our bzip2 block encoder against libbz2's one-shot compression on any input: each input is
// compressed as it is and once more with its bytes read as (byte, count) pairs, which makes the
// long runs and repeats the first run-length stage and the block sort turn on. Every stream
// the encoder writes must be libbz2's byte for byte; an input it declines must be more than one
// block or give a periodic block.
#include <bzlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FuzzTarget.h"
#include "compress/Bzip2BlockEncoder.h"
#include "package/Bzip2Blocks.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes LibCompress(const Bytes& input) {
  std::vector<char> out(input.size() + input.size() / 100 + 600);
  char none = 0;
  unsigned int length = static_cast<unsigned int>(out.size());
  if (BZ2_bzBuffToBuffCompress(
          out.data(), &length,
          input.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(input.data())),
          static_cast<unsigned int>(input.size()), tess::bzip2::kBestLevel, 0, 0) != BZ_OK) {
    std::abort();
  }
  return Bytes(out.begin(), out.begin() + length);
}

// The first run-length stage written out plainly: runs of 4-255 as four bytes and a count.
Bytes FirstStage(const Bytes& input) {
  Bytes block;
  for (size_t i = 0; i < input.size();) {
    size_t run = 1;
    while (i + run < input.size() && input[i + run] == input[i] && run < 255) {
      ++run;
    }
    block.insert(block.end(), run < 4 ? run : 4, input[i]);
    if (run >= 4) {
      block.push_back(static_cast<uint8_t>(run - 4));
    }
    i += run;
  }
  return block;
}

bool Periodic(const Bytes& block) {
  for (size_t p = 1; p < block.size(); ++p) {
    if (block.size() % p == 0 &&
        std::equal(block.begin() + static_cast<std::ptrdiff_t>(p), block.end(), block.begin())) {
      return true;
    }
  }
  return false;
}

void Check(const Bytes& input) {
  static tess::bzip2::BlockEncoder encoder;
  Bytes stream;
  if (encoder.EncodeStream(input.data(), input.size(), stream)) {
    if (stream != LibCompress(input)) {
      std::abort();
    }
    return;
  }
  const size_t blocks =
      tess::bzip2::BlockStarts(input.data(), input.size(), tess::bzip2::kBestLevel).size();
  if (blocks <= 1 && !Periodic(FirstStage(input))) {
    std::abort();  // declined a block it should have taken
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) {
    return 0;
  }
  Check(Bytes(data, data + size));
  Bytes runs;
  for (size_t i = 0; i + 1 < size; i += 2) {
    runs.insert(runs.end(), static_cast<size_t>(data[i + 1]) + 1, data[i]);
  }
  Check(runs);
  return 0;
}
