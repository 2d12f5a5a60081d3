#pragma once

#include "evaluation/AnonymityJudgement.h"
#include "evaluation/CheckResult.h"
#include "evaluation/JudgeEcho.h"
#include "evaluation/JudgeUrl.h"
#include "evaluation/ProxyHandshake.h"
#include "evaluation/ProxyProtocol.h"

#include <cstdint>
#include <string>

struct sockaddr;

// What every check of one run shares; read only while the run goes.
struct CheckPlan {
    // Without a judge the check ends after the handshake, which then asks
    // for a name that never resolves.
    bool judged = false;
    JudgeUrl judge;
    ProxyHandshake::Target target;
    JudgeReference reference;
    QList<QHostAddress> own;
    std::string token; // this run's; each check adds its own number
};

// The protocol side of one check, without any socket: told what happened on
// the connection, it says what to do next. It tries the protocols of its
// order one connection each, at most two round trips of handshake each,
// then fetches the judge page through the proxy.
class ProxyConversation {
public:
    enum class Next : uint8_t {
        Wait,      // nothing to do until more arrives
        Send,      // write out()
        Reconnect, // close and connect again, for the next protocol
        Finish,    // close; result() is final
    };

    // A check of entry index through the proxy at proxyAddress; the hint and
    // the port choose the order of protocols once the proxy has accepted.
    void begin(const CheckPlan *plan, int index, const QString *hint, int port, const sockaddr *proxyAddress,
               int64_t nowUs);
    // A straight request for the judge page, learning the reference.
    void beginDirect(const CheckPlan *plan, int64_t nowUs);

    void connecting(int64_t nowUs);
    Next connected(int64_t nowUs);
    Next connectFailed(bool timedOut, int64_t nowUs);
    Next received(const char *data, size_t size, int64_t nowUs);
    Next peerClosed(int64_t nowUs);
    // The answer deadline of a handshake step passed.
    Next answerTimedOut(int64_t nowUs);
    // The check's whole time is up.
    void totalTimedOut(int64_t nowUs);
    // The check cannot start at all (a name that does not resolve, a text
    // that is no address).
    void failed(CheckStatus status);

    // Whether the step now waiting is bounded by the answer deadline (the
    // handshake steps are; the judge page only by the check's total time).
    bool answerBounded() const;
    const std::string &out() const { return m_out; }
    const CheckResult &result() const { return m_result; }
    // The judge page of a direct request that worked.
    const std::string &page() const { return m_page; }
    void releaseMemory();

private:
    enum class Stage : uint8_t { Idle, Connecting, Socks5Method, Socks5Reply, Socks4Reply, ConnectReply, HttpHead, JudgePage, Done };

    Next startProtocol();
    Next handshakeDone();
    Next startJudge(bool absoluteForm);
    Next judgePage(const struct HttpReply &reply);
    Next attemptFailed(CheckStatus why);
    Next declined();
    Next succeed(CheckStatus status);
    Next finishFailed(CheckStatus why);
    Next nextProtocol();
    void stamp(int64_t nowUs) { m_now = nowUs; }

    const CheckPlan *m_plan = nullptr;
    const sockaddr *m_proxyAddress = nullptr;
    const QString *m_hint = nullptr;
    int m_port = 0;
    ProtocolOrder m_order;
    uint8_t m_position = 0;
    bool m_direct = false;
    bool m_spoke = false;      // a protocol family answered as such
    bool m_spokeSocks = false; // which family
    Stage m_stage = Stage::Idle;
    CheckStatus m_worst = CheckStatus::NotAProxy; // the best failure seen so far
    ProxyProtocol m_declinedBy = ProxyProtocol::None;
    int64_t m_now = 0;
    int64_t m_attemptStart = 0;
    int64_t m_connectedAt = -1;
    std::string m_in;
    std::string m_out;
    std::string m_page;
    std::string m_token;
    CheckResult m_result;
};
