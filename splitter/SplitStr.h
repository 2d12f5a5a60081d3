#pragma once

#include <stdint.h>

// The splitter library's one entry point: turns a downloaded page (or the
// text of a local list file) into the cache table "cache/%4.4d.tmp" of the
// page, relative to the working directory.
// Returns the number of rows written (> 0), 0 when the text holds nothing
// recognisable (no file is written), -1 when the table cannot be written.

#if defined(_WIN32)
#  if defined(SPLITS_BUILDING)
#    define SPLITS_EXPORT __declspec(dllexport)
#  else
#    define SPLITS_EXPORT __declspec(dllimport)
#  endif
#  if !defined(_WIN64)
#    define SPLITS_CALL __stdcall
#  endif
#else
#  define SPLITS_EXPORT __attribute__((visibility("default")))
#endif
#ifndef SPLITS_CALL
#  define SPLITS_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

SPLITS_EXPORT int32_t SPLITS_CALL SplitStr(const char *text, int32_t pageId);

// For loaders that resolve the symbol at run time.
typedef int32_t(SPLITS_CALL *SplitStrFunction)(const char *text, int32_t pageId);

#ifdef __cplusplus
}
#endif
