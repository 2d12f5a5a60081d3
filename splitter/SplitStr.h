#pragma once

#include <stdint.h>

// The splitter library's entry point: turns a downloaded page (or the text
// of a local list file) into the cache table "cache/%4.4d.tmp" of the page,
// relative to the working directory.
// Returns the number of rows written (> 0), 0 when the text holds nothing
// recognisable (no file is written), -1 when the table cannot be written.
//
// SplitTable makes the same table and writes nothing: it hands the table's
// bytes to sink (valid during the call only) and returns the number of rows
// (> 0, sink called once), 0 as above or -1 when the page cannot be split
// (sink not called). A loader that writes the table itself can split the
// next page while the last table is being written.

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

typedef void(SPLITS_CALL *SplitTableSink)(void *context, const char *bytes, int64_t size);

SPLITS_EXPORT int32_t SPLITS_CALL SplitStr(const char *text, int32_t pageId);
SPLITS_EXPORT int32_t SPLITS_CALL SplitTable(const char *text, int32_t pageId, SplitTableSink sink, void *context);

// For loaders that resolve the symbols at run time.
typedef int32_t(SPLITS_CALL *SplitStrFunction)(const char *text, int32_t pageId);
typedef int32_t(SPLITS_CALL *SplitTableFunction)(const char *text, int32_t pageId, SplitTableSink sink,
                                                 void *context);

#ifdef __cplusplus
}
#endif
