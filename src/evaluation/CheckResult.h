#pragma once

#include "evaluation/ProxyProtocol.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// How a check ended.
enum class CheckStatus : quint8 {
    Working,   // the handshake worked and, with a judge, the judge page came back intact
    Refused,   // the connection was refused, or the proxy declined to forward
    TimedOut,  // a deadline passed first
    NotAProxy, // it answered, but in none of the proxy protocols
    Tampered,  // the judge page came back altered
};

// Stable words for files and the command line.
QString statusToken(CheckStatus s);
// The word the list shows.
QString statusWord(CheckStatus s);
std::optional<CheckStatus> statusFromToken(QStringView token);

// What the judge learnt about the user through the proxy, in the legend's terms.
enum class Anonymity : quint8 {
    Unknown,     // no judge, or the check did not get that far
    Elite,       // 匿名＋＋: no header a proxy adds
    Anonymous,   // 匿名: proxy headers, but not the user's address
    Distorting,  // 偽装: a forwarding header carries an unrelated address
    Transparent, // 漏れ串: the user's own address reaches the judge
};

// The legend's word; empty for Unknown.
QString anonymityWord(Anonymity a);
std::optional<Anonymity> anonymityFromWord(QStringView word);

// The outcome of checking one listed proxy.
struct CheckResult {
    int index = -1; // position of the entry in the list that was checked
    CheckStatus status = CheckStatus::TimedOut;
    ProxyProtocol protocol = ProxyProtocol::None;
    Anonymity anonymity = Anonymity::Unknown;
    int connectMs = -1; // TCP connect of the protocol found; -1 when it never connected
    int totalMs = -1;   // connect, handshake and judge page of that attempt
    QString exitAddress; // the caller's address as the judge saw it

    bool working() const { return status == CheckStatus::Working; }
};

// A time as a cell: empty when it was not measured.
QString msText(int ms);
// The result's cells as the list shows them, in the order of the check's
// columns (Messages::checkHeadings).
QStringList resultCells(const CheckResult &r);
// For each of those columns, the texts that make it widest: every word it
// can show, or for the times and the exit address a value of the longest
// shape.
QList<QStringList> resultColumnTexts();

Q_DECLARE_METATYPE(CheckResult)
