#include "evaluation/CheckList.h"

CheckList::CheckList(int proxyCol, int hintFrom, int hintTo)
    : m_proxyCol(proxyCol), m_hintFrom(hintFrom), m_hintTo(hintTo)
{
}

void CheckList::append(const QString &proxy, const QString &hint)
{
    QList<QString> row(std::max(m_proxyCol, m_hintFrom) + 1);
    row[m_proxyCol] = proxy;
    row[m_hintFrom] = hint;
    m_rows.append(std::move(row));
}

QString CheckList::hintText(qsizetype i) const
{
    const QList<QString> &row = m_rows.at(i);
    QString text;
    for (int c = m_hintFrom; c < m_hintTo; ++c) {
        if (c < row.size())
            text += row.at(c);
        text += u'\t';
    }
    return text;
}
