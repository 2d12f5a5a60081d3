#include "evaluation/CheckResult.h"

namespace {

constexpr CheckStatus kStatuses[] = {CheckStatus::Working, CheckStatus::Refused, CheckStatus::TimedOut,
                                     CheckStatus::NotAProxy, CheckStatus::Tampered};
constexpr Anonymity kAnonymities[] = {Anonymity::Elite, Anonymity::Anonymous, Anonymity::Distorting,
                                      Anonymity::Transparent};

}

QString statusToken(CheckStatus s)
{
    switch (s) {
    case CheckStatus::Working: return QStringLiteral("working");
    case CheckStatus::Refused: return QStringLiteral("refused");
    case CheckStatus::TimedOut: return QStringLiteral("timeout");
    case CheckStatus::NotAProxy: return QStringLiteral("notproxy");
    case CheckStatus::Tampered: return QStringLiteral("tampered");
    }
    return QString();
}

std::optional<CheckStatus> statusFromToken(QStringView token)
{
    for (CheckStatus s : kStatuses) {
        if (token == statusToken(s))
            return s;
    }
    return std::nullopt;
}

QString statusWord(CheckStatus s)
{
    switch (s) {
    case CheckStatus::Working: return QStringLiteral("稼働");
    case CheckStatus::Refused: return QStringLiteral("拒否");
    case CheckStatus::TimedOut: return QStringLiteral("時間切れ");
    case CheckStatus::NotAProxy: return QStringLiteral("非プロキシ");
    case CheckStatus::Tampered: return QStringLiteral("改ざん");
    }
    return QString();
}

QString anonymityWord(Anonymity a)
{
    switch (a) {
    case Anonymity::Elite: return QStringLiteral("匿名＋＋");
    case Anonymity::Anonymous: return QStringLiteral("匿名");
    case Anonymity::Distorting: return QStringLiteral("偽装");
    case Anonymity::Transparent: return QStringLiteral("漏れ串");
    case Anonymity::Unknown: break;
    }
    return QString();
}

std::optional<Anonymity> anonymityFromWord(QStringView word)
{
    if (word.isEmpty())
        return Anonymity::Unknown;
    for (Anonymity a : kAnonymities) {
        if (word == anonymityWord(a))
            return a;
    }
    return std::nullopt;
}

QString msText(int ms)
{
    return ms < 0 ? QString() : QString::number(ms);
}

QStringList resultCells(const CheckResult &r)
{
    return {protocolName(r.protocol), msText(r.connectMs), msText(r.totalMs),
            anonymityWord(r.anonymity), r.exitAddress, statusWord(r.status)};
}

QList<QStringList> resultColumnTexts()
{
    using P = ProxyProtocol;
    QStringList protocols, anonymities, statuses;
    for (P p : {P::Http, P::Connect, P::Socks4, P::Socks4a, P::Socks5})
        protocols.append(protocolName(p));
    for (Anonymity a : kAnonymities)
        anonymities.append(anonymityWord(a));
    for (CheckStatus s : kStatuses)
        statuses.append(statusWord(s));
    // The deadlines reach 600000 ms.
    const QStringList time{QStringLiteral("000000")};
    return {protocols, time, time, anonymities, {QStringLiteral("000.000.000.000")}, statuses};
}
