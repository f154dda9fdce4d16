// Raw content through LoadRawContent, then every lookup over what it accepted. A record that
// validates must never lead a walk outside the content.
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"
#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/PackageImage.h"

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
  tess::FailureLog failures;
  tess::TracingPassHooks hooks;
  tess::PackageImage image(failures, hooks);
  if (!image.LoadRawContent(data, static_cast<uint32_t>(size))) {
    Check(image.EntryCount() == 0);
    return 0;
  }
  const uint8_t* begin = image.Content().Bytes();
  const uint8_t* end = begin + image.ContentLength();
  const int32_t count = image.EntryCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::optional<tess::EntryView> entry = image.GetEntry(i);
    Check(entry.has_value());
    const uint8_t* bytes = entry->bytes.data();
    Check(bytes >= begin && bytes <= end &&
          entry->bytes.size() <= static_cast<size_t>(end - bytes));
    const size_t nameLength = std::strlen(entry->name.data());
    Check(nameLength == entry->name.size() && nameLength >= 1 && nameLength <= 128);
  }
  Check(!image.GetEntry(count));
  // Jumps backwards and forwards, chosen by the input itself.
  for (size_t i = 0; i < size && i < 64; ++i) {
    const int32_t index = static_cast<int32_t>(data[i] % (count + 2)) - 1;
    Check(image.GetEntry(index).has_value() == (index >= 0 && index < count));
  }
  for (int32_t i = 0; i < count && i < 16; ++i) {
    const std::optional<tess::EntryView> entry = image.GetEntry(i);
    Check(entry.has_value());
    Check(image.FindEntry(entry->name.data()).has_value());
  }
  return 0;
}
