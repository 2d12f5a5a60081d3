#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line's exit status.
enum ExitStatus { ExitSuccess = 0, ExitFailed = 1, ExitUsage = 2 };

// What the command line asks for, read from its arguments.
struct CliRequest {
    enum class Command { Help, Version, Update, Show, Check, Export, Proxy };
    Command command = Command::Help;
    QString dataDir;                  // --data; empty: the usual data directory
    QStringList pages;                // the PAGE arguments
    bool all = false;                 // update --all
    bool json = false;                // show and check --json
    std::optional<int> concurrency;   // check --concurrency
    std::optional<int> timeoutMs;     // check --timeout
    std::optional<QString> judgeUrl;  // check --judge; empty: no judge
    bool pac = false;                 // export pac (else list)
    bool working = false;             // export --working
    QString outputFile;               // export -o; empty: standard output
    bool proxyOn = false;             // proxy set (else unset)
    QString proxyAddress;             // proxy set HOST:PORT
    bool proxySocks = false;          // proxy set --socks
};

// Reads the arguments that follow the program's name. A usage error gives
// no request and its message in error.
std::optional<CliRequest> parseCommandLine(const QStringList &args, QString *error);
