#pragma once

#include "evaluation/CheckResult.h"
#include "output/ProxyKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The check results of one list, by proxy text, kept beside the list's
// cache table in a file of its own: a TAB-separated table with a heading
// line, one proxy a line, code page 932, CR LF, and a closing empty line.
class CheckResultTable {
public:
    // "cache/%4.4d.chk", relative to the application directory.
    static QString fileOf(int pageId);

    // A missing file gives an empty table; lines that do not read are left
    // out. Throws AppError when the file exists but cannot be read.
    static CheckResultTable read(const QString &path);
    // Whole, under a temporary name renamed into place. Throws AppError.
    void write(const QString &path) const;
    // What a run learnt, into the file as it stands now: results another
    // program saved since this one read the file stay where this run has
    // none. Throws AppError.
    static void update(const QString &path, const CheckResultTable &learnt);

    // Keeps the order of first setting; a later result for a proxy
    // replaces the earlier one. The result's index is not kept.
    void set(const QString &proxy, const CheckResult &result);
    const CheckResult *find(const QString &proxy) const;
    // Room for this many proxies, so that setting them does not move the
    // ones set before.
    void reserve(qsizetype proxies);
    bool isEmpty() const { return m_rows.isEmpty(); }
    qsizetype size() const { return m_rows.size(); }
    const QString &proxyAt(qsizetype i) const { return m_rows.at(i).first; }
    const CheckResult &resultAt(qsizetype i) const { return m_rows.at(i).second; }

    // The given proxies that work, fastest first: total time, then connect
    // time, then their order in the list. Empty texts are left out.
    QStringList workingFastestFirst(const QStringList &proxies) const;
    // The same with the kind each proxy was found to speak.
    ProxyList workingFastestFirstKinds(const QStringList &proxies) const;
    // The kind of a listed proxy: SOCKS when its type column says so, else
    // the SOCKS version the check found it speaking, else HTTP.
    ProxyKind kindOf(const QString &proxy, QStringView typeText) const;

private:
    QList<std::pair<QString, CheckResult>> m_rows;
    QHash<QString, qsizetype> m_index;
};

// Working before everything else, then the shorter total time, then the
// shorter connect time; false for equal ranks.
bool fasterThan(const CheckResult &a, const CheckResult &b);
