#include "cli/ShownTable.h"

#include "catalogue/PageId.h"
#include "cli/Console.h"
#include "common/AppError.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "evaluation/CheckResultTable.h"

#include <QFile>

bool ShownTable::load(int pageId, QString *error)
{
    const QString path = PageId::cacheFile(pageId);
    auto fail = [&](const QString &message) {
        *error = aboutFile(path, message);
        return false;
    };
    if (!QFile::exists(path))
        return fail(Messages::noCache);
    const CacheTable table = CacheTable::read(path);
    if (table.lineCount() < 2)
        return fail(Messages::noCache);
    m_headings = table.fields(0);
    m_rows.clear();
    // The last line closes the table; every line before it is a row.
    for (qsizetype line = 1; line + 1 < table.lineCount(); ++line) {
        QStringList cells;
        for (qsizetype c = 0; c < m_headings.size(); ++c)
            cells.append(table.isEmptyLine(line) ? QString() : table.field(line, c));
        if (!table.isEmptyLine(line)) {
            try {
                cells[0] = QString::number(strToInt(cells.at(0)));
            } catch (const AppError &e) {
                return fail(e.message());
            }
        }
        m_rows.append(cells);
    }
    return true;
}

bool ShownTable::hasList() const
{
    return !m_rows.isEmpty() && !m_rows.first().value(1).isEmpty();
}

QStringList ShownTable::proxies() const
{
    QStringList out;
    for (const QStringList &row : m_rows)
        out.append(row.value(1));
    return out;
}

ProxyList ShownTable::proxyRows(const CheckResultTable &checked) const
{
    ProxyList out;
    for (const QStringList &row : m_rows)
        out.append({row.value(1), checked.kindOf(row.value(1), row.value(2))});
    return out;
}
