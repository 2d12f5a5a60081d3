#include "cli/CommandLine.h"

#include "common/AppError.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/TextCodec.h"
#include "evaluation/JudgeUrl.h"
#include "evaluation/ProxyCheckRun.h"
#include "output/ProxyAddress.h"
#include "output/SystemProxy.h"

namespace {

using Command = CliRequest::Command;

struct Subcommand {
    const char *name;
    Command command;
    QStringList options;   // the options it takes besides --data
};

const QList<Subcommand> &subcommands()
{
    static const QList<Subcommand> list{
        {"update", Command::Update, {QStringLiteral("--all")}},
        {"show", Command::Show, {QStringLiteral("--json")}},
        {"check", Command::Check,
         {QStringLiteral("--concurrency"), QStringLiteral("--timeout"), QStringLiteral("--judge"), QStringLiteral("--json")}},
        {"export", Command::Export, {QStringLiteral("--working"), QStringLiteral("-o")}},
        {"proxy", Command::Proxy, {QStringLiteral("--socks")}},
    };
    return list;
}

bool takesValue(const QString &option)
{
    static const QStringList valued{QStringLiteral("--data"), QStringLiteral("--concurrency"),
                                    QStringLiteral("--timeout"), QStringLiteral("--judge"), QStringLiteral("-o")};
    return valued.contains(option);
}

// A whole number from min to max, or the usage error that names the text.
std::optional<int> number(const QString &text, int min, int max, QString *error)
{
    const std::optional<qint64> n = Numbers::decimal(text);
    if (!n) {
        *error = AppError::notAnInteger(text).message();
        return std::nullopt;
    }
    if (*n < min || *n > max) {
        *error = Messages::cliOutOfRange(text, min, max);
        return std::nullopt;
    }
    return int(*n);
}

// Sets what one option says; false with the usage error.
bool apply(CliRequest &r, const QString &option, const QString &value, QString *error)
{
    if (option == u"--data")
        r.dataDir = value;
    else if (option == u"--all")
        r.all = true;
    else if (option == u"--json")
        r.json = true;
    else if (option == u"--working")
        r.working = true;
    else if (option == u"--socks")
        r.proxySocks = true;
    else if (option == u"-o") {
        // No -o and "-o -" write to standard output ("./-" names a file
        // "-"); an empty name is a slip.
        if (value.isEmpty()) {
            *error = Messages::cliMissingValue(option);
            return false;
        }
        r.outputFile = value == u"-" ? QString() : value;
    }
    else if (option == u"--judge") {
        // Empty: no judge.
        if (!value.isEmpty() && !JudgeUrl::parse(value)) {
            *error = Messages::cliJudgeNotHttp(value);
            return false;
        }
        r.judgeUrl = value;
    }
    else if (option == u"--concurrency") {
        if (!(r.concurrency = number(value, 1, CheckSettings::MaxConcurrency, error)))
            return false;
    } else if (option == u"--timeout") {
        if (!(r.timeoutMs = number(value, 1, 24 * 3600 * 1000, error)))
            return false;
    }
    return true;
}

// A proxy URL's scheme says its kind: "http://" an HTTP proxy, "socks://",
// "socks4://", "socks4a://", "socks5://" and "socks5h://" a SOCKS proxy. The
// scheme and a closing "/" are taken off the address; other texts stay as
// they are. False for "http://" asked to be SOCKS.
bool takeScheme(QString &address, bool &socks)
{
    static const QStringList socksSchemes{QStringLiteral("socks://"), QStringLiteral("socks4://"),
                                          QStringLiteral("socks4a://"), QStringLiteral("socks5://"),
                                          QStringLiteral("socks5h://")};
    const bool http = address.startsWith(u"http://", Qt::CaseInsensitive);
    bool named = http;
    for (const QString &scheme : socksSchemes)
        if (address.startsWith(scheme, Qt::CaseInsensitive))
            named = true;
    if (!named)
        return true;
    if (http && socks)
        return false;
    socks = !http;
    address = address.mid(address.indexOf(u"://") + 3);
    if (address.endsWith(u'/'))
        address.chop(1);
    return true;
}

// The positional arguments of a subcommand, checked.
bool takePositionals(CliRequest &r, const QStringList &words, QString *error)
{
    auto usage = [error](const QString &text) {
        *error = text;
        return false;
    };
    switch (r.command) {
    case Command::Update:
        if (r.all == !words.isEmpty())
            return usage(Messages::cliUpdateWhat);
        r.pages = words;
        return true;
    case Command::Show:
    case Command::Check:
        if (words.size() != 1)
            return usage(Messages::cliOnePage);
        r.pages = words;
        return true;
    case Command::Export:
        if (words.size() != 2 || (words.first() != u"pac" && words.first() != u"list"))
            return usage(Messages::cliExportWhat);
        r.pac = words.first() == u"pac";
        r.pages = {words.at(1)};
        return true;
    case Command::Proxy:
        if (words.size() == 2 && words.first() == u"set" && !words.at(1).trimmed().isEmpty()) {
            QString address = SystemProxy::trimmed(words.at(1));
            if (!takeScheme(address, r.proxySocks))
                return usage(Messages::cliProxyWhat);
            if (cp932::encode(address).size() > SystemProxy::MaxTextLength)
                return usage(Messages::proxyTooLong(address, SystemProxy::MaxTextLength));
            if (const QString why = ProxyAddress::problem(address); !why.isEmpty())
                return usage(why);
            r.proxyOn = true;
            r.proxyAddress = address;
            return true;
        }
        if (words.size() == 1 && words.first() == u"unset" && !r.proxySocks)
            return true;
        return usage(Messages::cliProxyWhat);
    case Command::Help:
    case Command::Version:
        break;
    }
    return true;
}

}

std::optional<CliRequest> parseCommandLine(const QStringList &args, QString *error)
{
    CliRequest r;
    const Subcommand *sub = nullptr;
    QStringList words;
    bool helpAsked = false;
    bool versionAsked = false;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args.at(i);
        if (optionsEnd || !arg.startsWith(u'-') || arg == u"-") {
            if (!sub && !helpAsked && !versionAsked) {
                for (const Subcommand &s : subcommands())
                    if (arg == QLatin1String(s.name))
                        sub = &s;
                if (!sub) {
                    *error = Messages::cliUnknownCommand(arg);
                    return std::nullopt;
                }
                r.command = sub->command;
            } else {
                words.append(arg);
            }
            continue;
        }
        if (arg == u"--") {
            optionsEnd = true;
            continue;
        }
        if (arg == u"--help" || arg == u"-h") {
            helpAsked = true;
            continue;
        }
        if (arg == u"--version") {
            versionAsked = true;
            continue;
        }
        QString value;
        const qsizetype eq = arg.indexOf(u'=');
        const bool inlineValue = arg.startsWith(u"--") && eq > 0;
        if (inlineValue) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        if (arg != u"--data" && !(sub && sub->options.contains(arg))) {
            *error = Messages::cliUnknownOption(arg);
            return std::nullopt;
        }
        if (takesValue(arg) && !inlineValue) {
            if (++i >= args.size()) {
                *error = Messages::cliMissingValue(arg);
                return std::nullopt;
            }
            value = args.at(i);
        } else if (!takesValue(arg) && inlineValue) {
            *error = Messages::cliUnknownOption(args.at(i));
            return std::nullopt;
        }
        if (!apply(r, arg, value, error))
            return std::nullopt;
    }
    if (helpAsked) {
        r.command = Command::Help;
        return r;
    }
    if (versionAsked) {
        r.command = Command::Version;
        return r;
    }
    if (!sub) {
        *error = Messages::cliNoCommand;
        return std::nullopt;
    }
    if (!takePositionals(r, words, error))
        return std::nullopt;
    return r;
}
