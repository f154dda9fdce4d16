// Stand-in components for registration tests. TEST_COMPONENT_REGISTER_RESULT is what
// DllRegisterServer answers; TEST_COMPONENT_HAS_UNREGISTER adds DllUnregisterServer.
#include <cstdint>

#if defined(_WIN32)
#define TEST_EXPORT extern "C" __declspec(dllexport) int32_t __stdcall
#else
#define TEST_EXPORT extern "C" __attribute__((visibility("default"))) int32_t
#endif

TEST_EXPORT DllRegisterServer() {
  return static_cast<int32_t>(TEST_COMPONENT_REGISTER_RESULT);
}

#if TEST_COMPONENT_HAS_UNREGISTER
TEST_EXPORT DllUnregisterServer() {
  return 0;
}
#endif
