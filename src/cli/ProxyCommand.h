#pragma once

struct CliRequest;
class Console;

// proxy set HOST:PORT [--socks] | proxy unset: the desktop's proxy setting, as the
// window's commands set and switch it off. Gives the exit status.
int runProxyCommand(const CliRequest &request, Console &console);
