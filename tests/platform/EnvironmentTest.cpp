// Typed text in the environment arrives as UTF-8 on both platforms, accented letters included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Environment.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tess {
namespace {

// Windows gets the value through the wide-character call, so the result doesn't depend on the
// active code page. The length -1 converts the terminator too; name and value must each fit in 64
// wide characters with it.
void SetVariable(const char* name, const char* utf8) {
#if defined(_WIN32)
  wchar_t wideName[64];
  wchar_t wide[64];
  MultiByteToWideChar(CP_UTF8, 0, name, -1, wideName, 64);
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 64);
  SetEnvironmentVariableW(wideName, wide);
#else
  setenv(name, utf8, 1);
#endif
}

void ClearVariable(const char* name) {
#if defined(_WIN32)
  // A null value deletes the variable, whereas an empty string would be a value.
  SetEnvironmentVariableA(name, nullptr);
#else
  unsetenv(name);
#endif
}

TEST(Environment, TextComesBackAsUtf8) {
  // A hex escape runs on over any hex digit, so the letter after one matters: n and u end it,
  // while a to f would be swallowed.
  SetVariable("TESS_ENVIRONMENT_TEST", "Cl\xC3\xADnica \xC3\x91u \"\xC3\xA9\"");
  std::string value;
  ASSERT_TRUE(platform::GetEnvironmentUtf8("TESS_ENVIRONMENT_TEST", value));
  EXPECT_EQ(value, "Cl\xC3\xADnica \xC3\x91u \"\xC3\xA9\"");
}

TEST(Environment, MissingIsNotSet) {
  SetVariable("TESS_ENVIRONMENT_TEST", "x");
  ClearVariable("TESS_ENVIRONMENT_TEST");
  std::string value;
  EXPECT_FALSE(platform::GetEnvironmentUtf8("TESS_ENVIRONMENT_TEST", value));
}

}  // namespace
}  // namespace tess
