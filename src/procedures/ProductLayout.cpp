#include "procedures/ProductLayout.h"

#include <array>

#include "platform/FileSystem.h"

namespace tess {

namespace {

constexpr std::array<ProductDirectory, 32> kLayout = {{
    {1, ""},
    {2, "\\sty"},
    {3, "\\d_sty"},
    {4, "\\dbase"},
    {5, "\\d_dbase"},
    {6, "\\qv5"},
    {7, "\\d_qv5"},
    {8, "\\d_qv5\\e"},
    {9, "\\aux1"},
    {10, "\\aux2"},
    {11, "\\spool"},
    {12, "\\media"},
    {13, "\\swp"},
    {14, "\\tbl"},
    {15, "\\doc"},
    {16, "\\dicom"},
    {17, "\\dicom\\temp"},
    {18, "\\dicom\\NM"},
    {19, "\\dicom\\CT"},
    {20, "\\dicom\\MR"},
    {21, "\\dicom\\US"},
    {22, "\\dicom\\UM"},
    {23, "\\dicom\\CR"},
    {24, "\\dicom\\SC"},
    {25, "\\dicom\\OV"},
    {26, "\\dicom\\CU"},
    {27, "\\dicom\\LU"},
    {28, "\\dicom\\VO"},
    {29, "\\dicom\\XA"},
    {30, "\\dicom\\UN"},
    {31, "\\dicom\\dexarch"},
    {32, "\\dicom\\dexarch\\images"},
}};

// A product directory that is a link or junction, or lies under one, is refused with the text a
// directory that cannot be created or found gives: the program, run with administrator rights,
// would otherwise write or create wherever whoever planted the link chose.
bool RefuseLinkedDirectory(FailureLog& failures, const std::string& root, const std::string& path,
                           DestinationMode mode) {
  if (mode > VerifyOnly || !platform::LinkOnPath(root.c_str(), path.c_str())) {
    return false;
  }
  if (mode == CreateMissing) {
    failures.RecordFailure("Error creating directory %.220s", path.c_str());
  } else {
    failures.RecordFailure("Error verifying directory %.220s", path.c_str());
  }
  return true;
}

}  // namespace

bool IsLinkedProductRoot(const std::string& root) {
  return platform::LinkOnPath(root.c_str(), root.c_str());
}

std::span<const ProductDirectory> ProductLayout() {
  return kLayout;
}

std::string ProductDirectoryPath(const std::string& root, const ProductDirectory& directory) {
  return root + directory.suffix;
}

bool PrepareProductDirectories(FailureLog& failures, DestinationTable& destinations,
                               const std::string& root, DestinationMode mode) {
  // A failed slot does not stop the others: the operator sees the lowest failing one, and every
  // slot that can be registered is.
  for (const ProductDirectory& directory : kLayout) {
    const std::string path = ProductDirectoryPath(root, directory);
    if (!RefuseLinkedDirectory(failures, root, path, mode)) {
      destinations.SetDestination(directory.slot, path.c_str(), mode);
    }
  }
  return !failures.HasFailure();
}

}  // namespace tess
