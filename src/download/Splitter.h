#pragma once

#include "splitter/SplitStr.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <cstdint>

// The splitter library: turns a downloaded page into the cache table of a
// page. Loaded by absolute path, never found by a bare name.
class Splitter {
public:
    // The library's own pointer type, calling convention included.
    using Function = SplitStrFunction;

    // The library's file name beside the executable in dir.
    static QString libraryPath(const QString &dir);

    // False with a message in error when the library or its entry is missing.
    bool load(const QString &absolutePath, QString *error);
    bool isLoaded() const { return m_split != nullptr; }

    // Hands text (up to its first NUL) to the library.
    int32_t SplitStr(const QByteArray &text, int32_t pageId) const;

    // Whether the library hands tables over instead of writing them.
    bool handsTables() const { return m_splitTable != nullptr; }
    // The page's table in table, nothing written; the same results as
    // SplitStr. Only when handsTables().
    int32_t SplitTable(const QByteArray &text, int32_t pageId, QByteArray *table) const;

private:
    QLibrary m_library;
    Function m_split = nullptr;
    SplitTableFunction m_splitTable = nullptr;   // optional
};
