/*
 * Turns the timestamp of one entry in built-in package 0 into the menu title's build text, leaving
 * an empty string where the package, the entry or the date cannot be had.
 */
#include "app/BuildStamp.h"

#include <cstdio>
#include <ctime>

#include "core/InstallerCore.h"
#include "core/ProductFacts.h"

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

void ReadBuildStampFromPackage(InstallerCore& core, char* out, size_t size) {
  if (size == 0) {
    return;
  }
  // Emptied first, so that the early return below still leaves a terminated string.
  out[0] = '\0';
  const ProductStore* store = core.Store();
  if (store == nullptr || !core.LoadPackage(store->builtin[0])) {
    return;
  }
  const uint8_t* bytes = nullptr;
  uint32_t fileSize = 0;
  const char* name = nullptr;
  uint32_t fileTime = 0;
  if (core.FindEntry(product::kBuildStampEntry, &bytes, &fileSize, &name, &fileTime)) {
    FormatBuildStamp(fileTime, out, size);
  }
}

}  // namespace tess
