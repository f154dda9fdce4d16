// The product this installer carries: its built-in payloads and descriptors, the tables of the
// package files beside it and the progress totals, as the packaging step generated them.
#pragma once

#include "core/PackageDescriptor.h"

namespace tess {

const ProductStore& BuiltinProduct();

}  // namespace tess
