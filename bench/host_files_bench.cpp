// Writing many files into one folder through the platform layer, as a documentation package
// does: first creation, then overwriting in another letter case. On Linux this measures the
// simulated host's case-insensitive lookups; run it on a fresh drive:
//   TESS_DRIVE_C=$(mktemp -d) build/release/bench/host_files_bench [FILES]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

bool WriteAll(int files, const char* folder, const char* stem) {
  for (int i = 0; i < files; ++i) {
    char path[260];
    std::snprintf(path, sizeof path, "%s\\%s%05d.htm", folder, stem, i);
    auto file = tess::platform::File::Open(path, tess::platform::OpenMode::WriteBinary);
    if (file == nullptr || file->Write("<p>", 3) != 3 || !file->Close() ||
        !tess::platform::SetFileTimes(path, 1262304000, 1262304000)) {
      std::fprintf(stderr, "cannot write %s\n", path);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 3000;
  if (!tess::platform::CreateAllDirectories("c:\\bench\\doc\\x")) {
    std::fprintf(stderr, "cannot create c:\\bench\\doc\n");
    return 1;
  }
  bool ok = true;
  const double create =
      tess::bench::BestSeconds(1, [&] { ok = WriteAll(files, "c:\\bench\\doc", "page") && ok; });
  const double rewrite =
      tess::bench::BestSeconds(3, [&] { ok = WriteAll(files, "C:\\BENCH\\DOC", "PAGE") && ok; });
  std::printf("%d files in one folder: create %.1f ms, rewrite in other case %.1f ms\n", files,
              create * 1000, rewrite * 1000);
  return ok ? 0 : 1;
}
