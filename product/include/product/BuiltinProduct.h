// The product this installer carries: its built-in payloads and descriptors, the tables of the
// package files beside it and the progress totals, as the packaging step generated them.
#pragma once

#include "core/PackageDescriptor.h"

namespace tess {

const ProductStore& BuiltinProduct();
// " (Build yyyy.mm.dd)": the UTC date of the main program in package 0, as packed.
const char* BuiltinBuildStamp();

}  // namespace tess
