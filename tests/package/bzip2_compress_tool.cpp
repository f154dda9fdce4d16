// Compresses standard input to standard output with the block-parallel compressor on THREADS
// threads, for bzip2_compress_check.py to hold against Python's bz2.
//
//   bzip2_compress_tool THREADS < INPUT > STREAM
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compress/Bzip2ParallelCompress.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: bzip2_compress_tool THREADS < INPUT > STREAM\n");
    return 2;
  }
  std::vector<uint8_t> input;
  uint8_t buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    input.insert(input.end(), buffer, buffer + got);
  }
  std::vector<uint8_t> stream;
  tess::Bzip2BlockPool pool(static_cast<unsigned>(std::atoi(argv[1])));
  if (!pool.Compress(input.data(), input.size(), stream)) {
    std::fprintf(stderr, "bzip2_compress_tool: compression failed\n");
    return 1;
  }
  return std::fwrite(stream.data(), 1, stream.size(), stdout) == stream.size() ? 0 : 1;
}
