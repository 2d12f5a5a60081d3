#pragma once

#include <QList>
#include <QString>

// The proxies a run checks, as rows of a table: the proxy ("host:port") in
// one column, the text that may name its protocol in the cells of a range of
// columns, each followed by a tab. A window hands over its rows as they are,
// each sharing its cells; the text is put together when the check starts.
// Copies share the rows.
class CheckList {
public:
    // Rows with the proxy in column proxyCol and the text in [hintFrom, hintTo).
    explicit CheckList(int proxyCol = 0, int hintFrom = 1, int hintTo = 2);

    void reserve(qsizetype rows) { m_rows.reserve(rows); }
    void appendRow(QList<QString> row) { m_rows.append(std::move(row)); }
    // A row of the proxy and one cell of text, in the default columns.
    void append(const QString &proxy, const QString &hint = {});

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The proxy of entry i; empty past the row's end.
    QString proxy(qsizetype i) const { return m_rows.at(i).value(m_proxyCol); }
    QString hintText(qsizetype i) const;

private:
    QList<QList<QString>> m_rows;
    int m_proxyCol;
    int m_hintFrom;
    int m_hintTo;
};
