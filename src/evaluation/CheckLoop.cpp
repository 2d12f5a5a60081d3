#include "evaluation/CheckLoop.h"

#include "evaluation/ResponseTime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr uint64_t kWakeTag = ~uint64_t(0);
constexpr int kMaxEvents = 1024;
constexpr size_t kBatch = 1024;
constexpr int64_t kFlushUs = 50'000;

int64_t nowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

socklen_t lengthOf(const sockaddr_storage &a)
{
    return a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

void setPort(sockaddr_storage &a, uint16_t port)
{
    if (a.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6 &>(a).sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in &>(a).sin_port = htons(port);
}

// "host:port" or "[IPv6]:port" as the list writes it; blanks around either
// part are dropped.
bool splitProxy(const QString &cell, QByteArray &host, int &port)
{
    const ProxyEndpoint endpoint = ProxyEndpoint::fromCell(cell.trimmed());
    bool ok = false;
    port = QStringView(endpoint.portText).trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return false;
    const QStringView h = QStringView(endpoint.host).trimmed();
    for (QChar c : h) {
        if (c.unicode() <= u' ' || c.unicode() > 0x7e)
            return false;
    }
    host = h.toLatin1();
    return !host.isEmpty();
}

}

struct CheckLoop::Slot {
    int fd = -1;
    bool busy = false;
    bool connected = false;
    bool resolving = false;
    uint32_t conn = 0;  // connection serial, carried by epoll events
    uint32_t step = 0;  // step serial, carried by answer deadlines
    uint32_t check = 0; // check serial, carried by total deadlines
    int entry = -1;
    size_t sent = 0;
    uint16_t port = 0;
    sockaddr_storage addr{};
    QString hint;
    ProxyConversation conv;
};

CheckLoop::CheckLoop(const CheckPlan *plan, Limits limits, Sink sink, Lookup lookup)
    : m_plan(plan), m_limits(limits), m_sink(std::move(sink)), m_lookup(std::move(lookup))
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
}

CheckLoop::~CheckLoop()
{
    closeAll();
    ::close(m_wake);
    ::close(m_epoll);
}

void CheckLoop::cancel()
{
    m_cancelled = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
}

void CheckLoop::resolved(const std::string &name, const std::vector<sockaddr_storage> &addresses)
{
    {
        std::lock_guard lock(m_resolvedLock);
        m_resolved.emplace_back(name, addresses);
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
}

uint32_t CheckLoop::indexOf(const Slot &s) const
{
    return uint32_t(&s - m_slots.data());
}

std::optional<std::string> CheckLoop::fetchJudge(const sockaddr_storage &judge)
{
    m_slots.assign(1, Slot{});
    m_free.clear();
    m_directPage.reset();
    const int64_t now = nowUs();
    Slot &s = m_slots[0];
    s.busy = true;
    s.entry = -1;
    s.addr = judge;
    ++m_inFlight;
    s.conv.beginDirect(m_plan, now);
    m_totalDue.push_back({now + m_limits.totalTimeoutMs * 1000LL, 0, s.check});
    connectSlot(s, now);
    while (m_inFlight > 0 && turn()) {
    }
    closeAll();
    m_answerDue.clear();
    m_totalDue.clear();
    return m_directPage;
}

bool CheckLoop::run(const CheckList &entries)
{
    m_entries = &entries;
    m_next = 0;
    m_slots.clear();
    m_slots.resize(size_t(std::max(1, m_limits.concurrency)));
    m_free.clear();
    for (size_t i = m_slots.size(); i-- > 0;)
        m_free.push_back(uint32_t(i));
    m_lastFlush = nowUs();
    bool ok = true;
    for (;;) {
        fill(nowUs());
        if (m_inFlight == 0 && m_next >= entries.size())
            break;
        if (!turn()) {
            ok = false;
            break;
        }
    }
    flush(nowUs());
    m_entries = nullptr;
    return ok;
}

// One wait for events and what follows from them. False when cancelled.
bool CheckLoop::turn()
{
    if (m_cancelled) {
        closeAll();
        return false;
    }
    epoll_event events[kMaxEvents];
    const int n = epoll_wait(m_epoll, events, kMaxEvents, timeoutMs(nowUs()));
    const int64_t now = nowUs();
    for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == kWakeTag) {
            uint64_t count;
            [[maybe_unused]] ssize_t r = ::read(m_wake, &count, sizeof count);
            if (m_cancelled) {
                closeAll();
                return false;
            }
            takeResolved(now);
        } else {
            dispatch(events[i].data.u64, events[i].events, now);
        }
    }
    expire(now);
    if (m_batch.size() >= kBatch || (!m_batch.empty() && now - m_lastFlush >= kFlushUs))
        flush(now);
    return true;
}

int CheckLoop::timeoutMs(int64_t now) const
{
    int64_t due = INT64_MAX;
    if (!m_answerDue.empty())
        due = m_answerDue.front().due;
    if (!m_totalDue.empty())
        due = std::min(due, m_totalDue.front().due);
    if (!m_batch.empty())
        due = std::min(due, m_lastFlush + kFlushUs);
    if (due == INT64_MAX)
        return -1;
    return int(std::max<int64_t>(0, (due - now + 999) / 1000));
}

void CheckLoop::fill(int64_t now)
{
    while (!m_free.empty() && m_entries && m_next < m_entries->size())
        startEntry(m_next++, now);
}

void CheckLoop::startEntry(int index, int64_t now)
{
    const uint32_t i = m_free.back();
    m_free.pop_back();
    Slot &s = m_slots[i];
    s.busy = true;
    s.entry = index;
    ++s.check;
    ++m_inFlight;
    QByteArray host;
    int port = 0;
    const bool parsed = splitProxy(m_entries->proxy(index), host, port);
    s.port = uint16_t(port);
    s.hint = m_entries->hintText(index);
    s.conv.begin(m_plan, index, &s.hint, port, reinterpret_cast<const sockaddr *>(&s.addr), now);
    if (!parsed) {
        s.conv.failed(CheckStatus::NotAProxy);
        finish(s, now);
        return;
    }
    m_totalDue.push_back({now + m_limits.totalTimeoutMs * 1000LL, i, s.check});

    s.addr = sockaddr_storage{};
    auto *v4 = reinterpret_cast<sockaddr_in *>(&s.addr);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&s.addr);
    if (inet_pton(AF_INET, host.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
    } else if (inet_pton(AF_INET6, host.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
    } else {
        Name &name = m_names[host.toStdString()];
        if (name.known) {
            addressKnown(s, name.address, now);
            return;
        }
        s.resolving = true;
        name.waiters.push_back({i, s.check});
        if (name.waiters.size() == 1)
            m_lookup(host.toStdString());
        return;
    }
    setPort(s.addr, s.port);
    connectSlot(s, now);
}

void CheckLoop::addressKnown(Slot &s, const std::optional<sockaddr_storage> &address, int64_t now)
{
    s.resolving = false;
    if (!address) {
        s.conv.failed(CheckStatus::Refused);
        finish(s, now);
        return;
    }
    s.addr = *address;
    setPort(s.addr, s.port);
    connectSlot(s, now);
}

void CheckLoop::takeResolved(int64_t now)
{
    std::vector<std::pair<std::string, std::vector<sockaddr_storage>>> done;
    {
        std::lock_guard lock(m_resolvedLock);
        done.swap(m_resolved);
    }
    for (auto &[host, addresses] : done) {
        Name &name = m_names[host];
        name.known = true;
        // IPv4 first: most proxies listen there.
        for (const sockaddr_storage &a : addresses) {
            if (!name.address || (a.ss_family == AF_INET && name.address->ss_family != AF_INET))
                name.address = a;
        }
        std::vector<Waiter> waiters;
        waiters.swap(name.waiters);
        for (const Waiter &w : waiters) {
            Slot &s = m_slots[w.slot];
            if (s.busy && s.resolving && s.check == w.check)
                addressKnown(s, name.address, now);
        }
    }
}

void CheckLoop::connectSlot(Slot &s, int64_t now)
{
    s.conv.connecting(now);
    const int fd = ::socket(s.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        s.conv.failed(CheckStatus::Refused);
        finish(s, now);
        return;
    }
    s.fd = fd;
    s.connected = false;
    s.sent = 0;
    ++s.conn;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&s.addr), lengthOf(s.addr)) < 0 && errno != EINPROGRESS) {
        const bool timedOut = errno == ETIMEDOUT;
        closeSocket(s);
        act(s, s.conv.connectFailed(timedOut, now), now);
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = (uint64_t(s.conn) << 32) | indexOf(s);
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
    ++s.step;
    m_answerDue.push_back({now + m_limits.connectTimeoutMs * 1000LL, indexOf(s), s.step});
}

void CheckLoop::act(Slot &s, Next next, int64_t now)
{
    switch (next) {
    case Next::Wait:
        return;
    case Next::Send:
        ++s.step;
        if (s.conv.answerBounded())
            m_answerDue.push_back({now + m_limits.connectTimeoutMs * 1000LL, indexOf(s), s.step});
        s.sent = 0;
        writeOut(s, now);
        return;
    case Next::Reconnect:
        closeSocket(s);
        connectSlot(s, now);
        return;
    case Next::Finish:
        finish(s, now);
        return;
    }
}

void CheckLoop::writeOut(Slot &s, int64_t now)
{
    const std::string &out = s.conv.out();
    while (s.sent < out.size()) {
        const ssize_t n = ::send(s.fd, out.data() + s.sent, out.size() - s.sent, MSG_NOSIGNAL);
        if (n > 0) {
            s.sent += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return; // the rest goes when the socket is writable again
        } else {
            act(s, s.conv.peerClosed(now), now);
            return;
        }
    }
}

void CheckLoop::readIn(Slot &s, uint32_t events, int64_t now)
{
    const bool hangUp = events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR);
    for (;;) {
        const ssize_t n = ::recv(s.fd, m_buffer, sizeof m_buffer, 0);
        if (n > 0) {
            const Next next = s.conv.received(m_buffer, size_t(n), now);
            if (next != Next::Wait) {
                act(s, next, now);
                return;
            }
            // A short read emptied the socket; the edge fires again for more.
            if (size_t(n) < sizeof m_buffer && !hangUp)
                return;
        } else if (n == 0) {
            act(s, s.conv.peerClosed(now), now);
            return;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN) {
            return;
        } else {
            act(s, s.conv.peerClosed(now), now);
            return;
        }
    }
}

void CheckLoop::dispatch(uint64_t tag, uint32_t events, int64_t now)
{
    Slot &s = m_slots[uint32_t(tag)];
    const uint32_t conn = uint32_t(tag >> 32);
    if (!s.busy || s.fd < 0 || s.conn != conn)
        return; // an event of a socket closed since
    if (!s.connected) {
        if (!(events & (EPOLLOUT | EPOLLERR | EPOLLHUP)))
            return;
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0 && !(events & EPOLLOUT))
            error = ECONNRESET;
        if (error != 0) {
            closeSocket(s);
            act(s, s.conv.connectFailed(error == ETIMEDOUT, now), now);
            return;
        }
        s.connected = true;
        act(s, s.conv.connected(now), now);
        if (!s.busy || s.conn != conn || !(events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
            return;
    } else if ((events & EPOLLOUT) && s.sent < s.conv.out().size()) {
        writeOut(s, now);
        if (!s.busy || s.conn != conn)
            return;
    }
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
        readIn(s, events, now);
}

void CheckLoop::expire(int64_t now)
{
    while (!m_answerDue.empty() && m_answerDue.front().due <= now) {
        const Deadline d = m_answerDue.front();
        m_answerDue.pop_front();
        Slot &s = m_slots[d.slot];
        if (!s.busy || s.step != d.serial || s.fd < 0)
            continue;
        if (!s.connected) {
            closeSocket(s);
            act(s, s.conv.connectFailed(true, now), now);
        } else {
            act(s, s.conv.answerTimedOut(now), now);
        }
    }
    while (!m_totalDue.empty() && m_totalDue.front().due <= now) {
        const Deadline d = m_totalDue.front();
        m_totalDue.pop_front();
        Slot &s = m_slots[d.slot];
        if (!s.busy || s.check != d.serial)
            continue;
        s.conv.totalTimedOut(now);
        finish(s, now);
    }
}

void CheckLoop::closeSocket(Slot &s)
{
    if (s.fd < 0)
        return;
    if (s.connected) {
        // A reset, not a close: no TIME_WAIT entry is left behind.
        const linger reset{1, 0};
        setsockopt(s.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(s.fd);
    s.fd = -1;
    s.connected = false;
    ++s.conn;
}

void CheckLoop::finish(Slot &s, int64_t now)
{
    closeSocket(s);
    s.busy = false;
    s.resolving = false;
    ++s.step;
    --m_inFlight;
    if (s.entry < 0) {
        if (s.conv.result().status == CheckStatus::Working)
            m_directPage = s.conv.page();
    } else {
        m_batch.push_back(s.conv.result());
        m_free.push_back(indexOf(s));
    }
    s.conv.releaseMemory();
    if (m_batch.size() >= kBatch)
        flush(now);
}

void CheckLoop::flush(int64_t now)
{
    m_lastFlush = now;
    if (m_batch.empty())
        return;
    std::vector<CheckResult> out;
    out.swap(m_batch);
    m_batch.reserve(kBatch);
    m_sink(std::move(out));
}

void CheckLoop::closeAll()
{
    for (Slot &s : m_slots) {
        closeSocket(s);
        if (s.busy) {
            s.busy = false;
            --m_inFlight;
        }
    }
}
