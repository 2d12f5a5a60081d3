#pragma once

#include "evaluation/CheckResult.h"
#include "evaluation/JudgeEcho.h"

#include <QHostAddress>
#include <QList>

// Judges what a proxy tells about its user, from the judge page fetched
// through it. Precedence: the user's own address anywhere (漏れ串), then a
// forwarding header with an address that is neither the user's nor the
// proxy's (偽装), then any header the proxy added (匿名), else none (匿名＋＋).
// A header the proxy added is one the direct request did not bring to the
// judge (baseline); Via names the proxy and is never a forwarding header.
struct AnonymityJudgement {
    QSet<QByteArray> baseline;       // header names of the direct request
    QList<QHostAddress> own;         // the user's addresses
    QList<QHostAddress> proxy;       // the proxy's listed address(es)

    Anonymity judge(const JudgeEcho &seen) const;

    // Every address literal in a header value: "a, b", "for=a;by=b",
    // "[v6]:port", "v4:port".
    static QList<QHostAddress> addressesIn(QByteArrayView value);
};
