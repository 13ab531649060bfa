#pragma once

// Lets the compiler check printf-style formats. MinGW's printf family is the C99 one (it
// takes %zu), which the compiler calls gnu_printf there.
#ifdef __MINGW32__
#define PXC_PRINTF_FORMAT(text, first) __attribute__((format(gnu_printf, text, first)))
#else
#define PXC_PRINTF_FORMAT(text, first) __attribute__((format(printf, text, first)))
#endif
