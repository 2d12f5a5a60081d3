#include "evaluation/AnonymityJudgement.h"

namespace {

bool isDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=' || c == '"' || c == '\'' || c == '['
        || c == ']' || c == '(' || c == ')';
}

bool among(const QHostAddress &a, const QList<QHostAddress> &list)
{
    for (const QHostAddress &b : list) {
        if (a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    }
    return false;
}

// Only whole dotted quads and IPv6 texts count: "1.1" in "Via: 1.1 proxy"
// is a version, not the address 1.0.0.1.
bool looksLikeAddress(QByteArrayView token)
{
    if (token.contains(':'))
        return true;
    return token.count('.') == 3;
}

std::optional<QHostAddress> addressOf(QByteArrayView token)
{
    if (token.isEmpty() || token.size() > 64 || !looksLikeAddress(token))
        return std::nullopt;
    QHostAddress a;
    if (a.setAddress(QString::fromLatin1(token)))
        return a;
    // "192.0.2.1:8080"
    const qsizetype colon = token.lastIndexOf(':');
    if (colon > 0 && token.indexOf(':') == colon && a.setAddress(QString::fromLatin1(token.first(colon)))
        && a.protocol() == QAbstractSocket::IPv4Protocol)
        return a;
    return std::nullopt;
}

}

QList<QHostAddress> AnonymityJudgement::addressesIn(QByteArrayView value)
{
    QList<QHostAddress> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && !isDelimiter(value.at(i)))
            continue;
        if (const auto a = addressOf(value.sliced(start, i - start)))
            out.append(*a);
        start = i + 1;
    }
    return out;
}

Anonymity AnonymityJudgement::judge(const JudgeEcho &seen) const
{
    QHostAddress exit;
    exit.setAddress(QString::fromLatin1(seen.caller));
    if (!exit.isNull() && among(exit, own))
        return Anonymity::Transparent;
    QList<QHostAddress> known = proxy;
    if (!exit.isNull())
        known.append(exit);

    bool added = false;
    bool distorted = false;
    for (const JudgeEcho::Header &h : seen.headers) {
        // Host carries the judge's own address; we wrote it.
        if (h.name == "host")
            continue;
        const QList<QHostAddress> addresses = addressesIn(h.value);
        for (const QHostAddress &a : addresses) {
            if (among(a, own))
                return Anonymity::Transparent;
        }
        if (baseline.contains(h.name))
            continue;
        added = true;
        if (h.name == "via")
            continue;
        for (const QHostAddress &a : addresses) {
            if (!among(a, known))
                distorted = true;
        }
    }
    if (distorted)
        return Anonymity::Distorting;
    return added ? Anonymity::Anonymous : Anonymity::Elite;
}
