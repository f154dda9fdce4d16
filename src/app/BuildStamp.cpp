#include "app/BuildStamp.h"

#include <cstdio>
#include <ctime>

#include "core/ProductFacts.h"
#include "package/PackageImage.h"

namespace tess {

bool FormatBuildStamp(uint32_t fileTime, char* out, size_t size) {
  if (size == 0) {
    return false;
  }
  out[0] = '\0';
  // The program has one thread, so the shared result of localtime is safe to read here.
  const std::time_t seconds = static_cast<std::time_t>(fileTime);
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr) {
    return false;
  }
  // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 print as 2024.01.05.
  std::snprintf(out, size, " (Build %4.4d.%2.2d.%2.2d)", local->tm_year + 1900, local->tm_mon + 1,
                local->tm_mday);
  return true;
}

void ReadBuildStampFromPackage(PackageImage& image, char* out, size_t size) {
  if (size == 0) {
    return;
  }
  out[0] = '\0';
  const ProductStore* store = image.Store();
  if (store == nullptr) {
    return;
  }
  // A package 0 packed without the record shows no stamp: only a damaged one has more to say
  // (its failure, which its load records), and its digest tells that before the rest is decoded.
  if (store->package0Stamp == kPackage0HasNoStamp && image.PeekPayloadIntact(store->builtin[0])) {
    return;
  }
  // From package 0's first records while the look-ahead decodes the rest: the menu need not
  // wait for a large package 0. Whatever that cannot tell (a damaged payload, no look-ahead, the
  // entry far in) the whole load answers, as it records any failure.
  uint32_t fileTime = 0;
  if (image.PeekFirstRecordTime(store->builtin[0], product::kBuildStampEntry, fileTime)) {
    FormatBuildStamp(fileTime, out, size);
    return;
  }
  if (!image.LoadPackage(store->builtin[0])) {
    return;
  }
  if (const std::optional<EntryView> entry = image.FindEntry(product::kBuildStampEntry)) {
    FormatBuildStamp(entry->time, out, size);
  }
}

}  // namespace tess
