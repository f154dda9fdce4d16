// Raw content through ValidateContent, then every lookup over what it accepted. A record that
// validates must never lead a walk outside the content.
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"
#include "core/InstallerCore.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4u << 20) {
    return 0;
  }
  tess::InstallerCore core;
  if (!core.LoadRawContent(data, static_cast<uint32_t>(size))) {
    Check(core.EntryCount() == 0);
    return 0;
  }
  const uint8_t* begin = core.Content().Bytes();
  const uint8_t* end = begin + core.ContentLength();
  const int32_t count = core.EntryCount();
  const uint8_t* bytes = nullptr;
  uint32_t fileSize = 0;
  const char* name = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    Check(core.GetEntry(i, &bytes, &fileSize, &name));
    Check(bytes >= begin && bytes <= end && fileSize <= static_cast<size_t>(end - bytes));
    const size_t nameLength = std::strlen(name);
    Check(nameLength >= 1 && nameLength <= 128);
  }
  Check(!core.GetEntry(count, &bytes, &fileSize, &name));
  // Jumps backwards and forwards, chosen by the input itself.
  for (size_t i = 0; i < size && i < 64; ++i) {
    const int32_t index = static_cast<int32_t>(data[i] % (count + 2)) - 1;
    Check(core.GetEntry(index, &bytes, &fileSize, &name) == (index >= 0 && index < count));
  }
  for (int32_t i = 0; i < count && i < 16; ++i) {
    Check(core.GetEntry(i, &bytes, &fileSize, &name));
    const char* found = nullptr;
    Check(core.FindEntry(name, &bytes, &fileSize, &found));
  }
  return 0;
}
