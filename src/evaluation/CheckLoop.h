#pragma once

#include "evaluation/CheckList.h"
#include "evaluation/CheckResult.h"
#include "evaluation/ProxyConversation.h"

#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Checks many proxies at once on the calling thread: one epoll set, non-
// blocking sockets, a conversation per check, and two deadline queues (a
// step's answer, a check's total). Each queue's deadlines are all the same
// length after the moment they are set, so appending keeps them in order.
// Linux only.
class CheckLoop {
public:
    struct Limits {
        int concurrency = 1000;
        int connectTimeoutMs = 3000; // the TCP connect, and each handshake answer
        int totalTimeoutMs = 10000;  // the whole check
    };
    // Finished checks, in batches, on the loop's thread.
    using Sink = std::function<void(std::vector<CheckResult> &&)>;
    // Asks for a host name's addresses; the answer comes through resolved().
    using Lookup = std::function<void(const std::string &name)>;

    CheckLoop(const CheckPlan *plan, Limits limits, Sink sink, Lookup lookup);
    ~CheckLoop();
    CheckLoop(const CheckLoop &) = delete;
    CheckLoop &operator=(const CheckLoop &) = delete;

    // The judge page fetched straight from the judge, or nothing.
    std::optional<std::string> fetchJudge(const sockaddr_storage &judge);
    // Checks every entry. False when cancelled.
    bool run(const CheckList &entries);

    // From any thread.
    void cancel();
    void resolved(const std::string &name, const std::vector<sockaddr_storage> &addresses);

private:
    struct Slot;
    struct Deadline {
        int64_t due;
        uint32_t slot;
        uint32_t serial;
    };
    struct Waiter {
        uint32_t slot;
        uint32_t check;
    };
    struct Name {
        bool known = false;
        std::optional<sockaddr_storage> address;
        std::vector<Waiter> waiters;
    };
    using Next = ProxyConversation::Next;

    bool turn();
    void fill(int64_t now);
    void startEntry(int index, int64_t now);
    void connectSlot(Slot &s, int64_t now);
    void act(Slot &s, Next next, int64_t now);
    void writeOut(Slot &s, int64_t now);
    void readIn(Slot &s, uint32_t events, int64_t now);
    void dispatch(uint64_t tag, uint32_t events, int64_t now);
    void expire(int64_t now);
    void takeResolved(int64_t now);
    void addressKnown(Slot &s, const std::optional<sockaddr_storage> &address, int64_t now);
    void closeSocket(Slot &s);
    void finish(Slot &s, int64_t now);
    void flush(int64_t now);
    void closeAll();
    int timeoutMs(int64_t now) const;
    uint32_t indexOf(const Slot &s) const;

    const CheckPlan *m_plan;
    Limits m_limits;
    Sink m_sink;
    Lookup m_lookup;
    int m_epoll = -1;
    int m_wake = -1;
    std::atomic<bool> m_cancelled{false};

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    std::deque<Deadline> m_answerDue;
    std::deque<Deadline> m_totalDue;
    const CheckList *m_entries = nullptr;
    int m_next = 0;
    int m_inFlight = 0;
    std::vector<CheckResult> m_batch;
    int64_t m_lastFlush = 0;
    std::optional<std::string> m_directPage;

    std::unordered_map<std::string, Name> m_names;
    std::mutex m_resolvedLock;
    std::vector<std::pair<std::string, std::vector<sockaddr_storage>>> m_resolved;

    char m_buffer[16 * 1024];
};
