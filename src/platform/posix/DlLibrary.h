// A library that dlopen loaded, as the platform's Library: closed with the object.
#pragma once

#include <memory>

#include "platform/Library.h"

namespace tess::platform::posix {

std::unique_ptr<Library> WrapDlHandle(void* handle);

}  // namespace tess::platform::posix
