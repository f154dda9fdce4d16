// The product's renderer component in the product root, with the size and digest that the
// package entry installing it gives: what Install registers and Uninstall unregisters.
#pragma once

#include <string>

#include "package/PackageImage.h"
#include "procedures/ComponentRegistration.h"

namespace tess {

class RendererComponent {
 public:
  // Looks the entry up in the product packages (it loads them into the image, last first). A
  // package that cannot be loaded leaves its failure text, and no file counts as the product's.
  RendererComponent(PackageImage& image, const std::string& root);
  RendererComponent(const RendererComponent&) = delete;
  RendererComponent& operator=(const RendererComponent&) = delete;

  const ComponentFile& File() const { return file_; }

  // Has every built-in package loaded into `image` from now on note the entry, so that the
  // lookup after Install, which has loaded them all, decodes none of them a second time.
  static void NoteOnLoads(PackageImage& image);

 private:
  std::string path_;
  ComponentFile file_;
};

}  // namespace tess
