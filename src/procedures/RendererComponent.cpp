/*
 * Finds the package entry for the renderer component and copies its size and MD5 digest into the
 * file description.
 */
#include "procedures/RendererComponent.h"

#include <array>
#include <cstring>

#include "core/ProductFacts.h"
#include "package/InstalledEntry.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

// Both ends count, hence the + 1: first 3 and last 5 would give 3, 4, 5.
constexpr std::array<int, product::kLastProductPackage - product::kFirstProductPackage + 1>
    kProductPackages = [] {
      std::array<int, product::kLastProductPackage - product::kFirstProductPackage + 1> numbers{};
      for (size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = product::kFirstProductPackage + static_cast<int>(i);
      }
      return numbers;
    }();

}  // namespace

RendererComponent::RendererComponent(PackageImage& image, const std::string& root)
    : path_(root + "\\" + product::kRendererComponent) {
  // Set before the lookup, so the path is there even when no entry is found.
  file_.path = path_.c_str();
  EntryDigest entry;
  if (FindInstalledEntry(image, kProductPackages, kRootSlot, product::kRendererComponent, entry)) {
    file_.known = true;
    file_.size = entry.size;
    std::memcpy(file_.md5, entry.md5, sizeof file_.md5);
  }
}

void RendererComponent::NoteOnLoads(PackageImage& image) {
  // Slot and name must match the constructor's lookup, which the noted digest is meant to serve.
  image.KeepEntryDigests(kRootSlot, product::kRendererComponent);
}

}  // namespace tess
