#include "output/SystemProxy.h"

#include "common/Messages.h"
#include "common/TextCodec.h"

ProxyChange ProxyChange::of(QStringList stored, QStringList failed, const QStringList &inUse)
{
    ProxyChange change{std::move(stored), std::move(failed), false};
    auto inUseAmong = [&inUse](const QStringList &names) {
        for (const QString &name : names)
            if (inUse.contains(name.toUpper()))
                return true;
        return false;
    };
    change.noStore = change.stored.isEmpty() && change.failed.isEmpty();
    change.done = !change.stored.isEmpty()
        && (change.failed.isEmpty() || (inUseAmong(change.stored) && !inUseAmong(change.failed)));
    return change;
}

QStringList ProxyChange::desktopsInUse()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(u':', Qt::SkipEmptyParts);
}

QString ProxyChange::message(const QString &doneText) const
{
    if (done)
        return failed.isEmpty() ? doneText : doneText + u'\r' + Messages::proxyNotStoredFor(failed.join(u'、'));
    if (noStore)
        return Messages::failed + u'\r' + Messages::noProxyStore;
    if (stored.isEmpty())
        return Messages::failed;
    return Messages::proxyPartlyStored(stored.join(u'、'), failed.join(u'、'));
}

ProxyChange SystemProxy::setProxy(const QString &cellText, ProxyKind kind)
{
    const QString proxy = trimmed(cellText);
    if (cp932::encode(proxy).size() > MaxTextLength)
        return {};
    return switchOn(proxy, kind);
}

QString SystemProxy::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}
