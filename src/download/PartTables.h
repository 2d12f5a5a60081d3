#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The tables of a multi-part page while it is refreshed. The page's earlier
// table is moved aside first; each part's table is then kept under the part's
// own name; at the end the parts are merged into the page table. Until the
// merged table is written, the earlier table comes back on every way out.
class PartTables {
public:
    PartTables(int pageId, int count);
    ~PartTables();
    PartTables(const PartTables &) = delete;
    PartTables &operator=(const PartTables &) = delete;

    // The earlier table's place while the parts are fetched.
    static QString asideFile(int pageId);

    // Mends what a refresh that never ended (the program was killed) left in
    // the cache: every earlier table waiting aside goes back to its place,
    // and part tables, which never outlive their refresh, are deleted.
    static void recover();
    // The names in the cache that recover() would mend.
    static QStringList leftovers();

    // Moves the earlier table aside. Throws AppError when it cannot.
    void moveAside();
    // After part index was split: a positive result means the splitter wrote
    // the page table, which becomes the part's table.
    void keepPart(int index, int splitResult);
    // Merges the parts that have a table into the page table and deletes the
    // part tables. False, with the earlier table back, when no part has one.
    // Throws AppError when a part table kept is gone or cannot be read, or the
    // table cannot be written.
    bool merge();
    // Puts the earlier table back and deletes the part tables.
    void restore();

    // The merged table: the first part's heading line, then every data line
    // that is not blank, numbered from 1 and separated by a TAB, then the
    // closing empty line. Empty when no part has a line.
    static QList<QByteArray> mergeLines(const QList<QList<QByteArray>> &parts);

private:
    void removeParts();

    int m_pageId;
    int m_count;
    QList<bool> m_kept;     // the part has a table
    bool m_aside = false;   // the earlier table waits at asideFile()
    bool m_done = false;    // merged or restored
};

// The earlier table of a single page while the splitter replaces it: it
// waits aside until the refresh is over, so a cancelled refresh or a page the
// splitter could not read can put it back.
class TableBackup {
public:
    explicit TableBackup(int pageId) : m_pageId(pageId) {}

    // Sets the page table aside (nothing when there is none). A table the
    // owner may not write stays in place, and a copy goes aside: the
    // splitter is to find it read-only.
    void take();
    // Puts the earlier table back; without one, no table stays.
    void restore();
    // The new table stays; the earlier one goes.
    void drop();

private:
    int m_pageId;
    bool m_taken = false;
    bool m_hadTable = false;
};
