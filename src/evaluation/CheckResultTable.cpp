#include "evaluation/CheckResultTable.h"

#include "catalogue/PageId.h"
#include "common/TextFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kHeading = QStringLiteral("proxy\tprotocol\tstatus\tconnect\ttotal\tanonymity\texit");

int msOf(QStringView text)
{
    bool ok = false;
    const int ms = text.toInt(&ok);
    return ok && ms >= 0 ? ms : -1;
}

// Unknown times sort after every known one.
long long timeKey(int ms)
{
    return ms < 0 ? (1LL << 40) : ms;
}

ProxyKind kindOfProtocol(ProxyProtocol protocol)
{
    switch (protocol) {
    case ProxyProtocol::Socks4:
    case ProxyProtocol::Socks4a: return ProxyKind::Socks4;
    case ProxyProtocol::Socks5: return ProxyKind::Socks5;
    default: return ProxyKind::Http;
    }
}

}

QString CheckResultTable::fileOf(int pageId)
{
    return QStringLiteral("cache/") + PageId::text(pageId) + QStringLiteral(".chk");
}

CheckResultTable CheckResultTable::read(const QString &path)
{
    CheckResultTable t;
    if (!QFileInfo::exists(path))
        return t;
    const QStringList lines = TextFile::readLines(path);
    t.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QStringView> f = QStringView(lines.at(i)).split(u'\t');
        if (f.size() < 7 || f.at(0).isEmpty())
            continue;
        const auto protocol = protocolFromName(f.at(1));
        const auto status = statusFromToken(f.at(2));
        const auto anonymity = anonymityFromWord(f.at(5));
        if (!protocol || !status || !anonymity)
            continue;
        CheckResult r;
        r.protocol = *protocol;
        r.status = *status;
        r.connectMs = msOf(f.at(3));
        r.totalMs = msOf(f.at(4));
        r.anonymity = *anonymity;
        r.exitAddress = f.at(6).toString();
        t.set(f.at(0).toString(), r);
    }
    return t;
}

void CheckResultTable::write(const QString &path) const
{
    QStringList lines;
    lines.reserve(m_rows.size() + 2);
    lines.append(kHeading);
    for (const auto &[proxy, r] : m_rows) {
        lines.append(QStringList{proxy, protocolName(r.protocol), statusToken(r.status), msText(r.connectMs),
                                 msText(r.totalMs), anonymityWord(r.anonymity), r.exitAddress}
                         .join(u'\t'));
    }
    lines.append(QString());
    TextFile::writeLines(path, lines);
}

void CheckResultTable::update(const QString &path, const CheckResultTable &learnt)
{
    CheckResultTable table = read(path);
    table.reserve(table.size() + learnt.size());
    for (const auto &[proxy, r] : learnt.m_rows)
        table.set(proxy, r);
    table.write(path);
}

void CheckResultTable::set(const QString &proxy, const CheckResult &result)
{
    CheckResult kept = result;
    kept.index = -1;
    const auto it = m_index.constFind(proxy);
    if (it != m_index.cend()) {
        m_rows[*it].second = kept;
        return;
    }
    m_index.insert(proxy, m_rows.size());
    m_rows.append({proxy, kept});
}

void CheckResultTable::reserve(qsizetype proxies)
{
    m_rows.reserve(proxies);
    m_index.reserve(proxies);
}

const CheckResult *CheckResultTable::find(const QString &proxy) const
{
    const auto it = m_index.constFind(proxy);
    return it == m_index.cend() ? nullptr : &m_rows.at(*it).second;
}

QStringList CheckResultTable::workingFastestFirst(const QStringList &proxies) const
{
    std::vector<std::pair<const CheckResult *, qsizetype>> working;
    for (qsizetype i = 0; i < proxies.size(); ++i) {
        const CheckResult *r = proxies.at(i).isEmpty() ? nullptr : find(proxies.at(i));
        if (r && r->working())
            working.push_back({r, i});
    }
    std::stable_sort(working.begin(), working.end(),
                     [](const auto &a, const auto &b) { return fasterThan(*a.first, *b.first); });
    QStringList out;
    out.reserve(qsizetype(working.size()));
    for (const auto &w : working)
        out.append(proxies.at(w.second));
    return out;
}

ProxyList CheckResultTable::workingFastestFirstKinds(const QStringList &proxies) const
{
    ProxyList out;
    for (const QString &proxy : workingFastestFirst(proxies))
        out.append({proxy, kindOfProtocol(find(proxy)->protocol)});
    return out;
}

ProxyKind CheckResultTable::kindOf(const QString &proxy, QStringView typeText) const
{
    const ProxyKind listed = proxyKindOfType(typeText);
    if (isSocks(listed))
        return listed;
    const CheckResult *r = proxy.isEmpty() ? nullptr : find(proxy);
    return r ? kindOfProtocol(r->protocol) : ProxyKind::Http;
}

bool fasterThan(const CheckResult &a, const CheckResult &b)
{
    if (a.working() != b.working())
        return a.working();
    if (timeKey(a.totalMs) != timeKey(b.totalMs))
        return timeKey(a.totalMs) < timeKey(b.totalMs);
    return timeKey(a.connectMs) < timeKey(b.connectMs);
}
