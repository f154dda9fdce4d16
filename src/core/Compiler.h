// Compiler attributes shared by every layer.
#pragma once

#if defined(__MINGW32__)
// MinGW is built with its C99 stdio (__USE_MINGW_ANSI_STDIO), whose formats are GNU's.
#define TESS_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define TESS_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#endif
