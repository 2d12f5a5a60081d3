#pragma once

struct CliRequest;
class Console;
class ShownTable;

// The commands on a page's cached table; each gives the exit status.
namespace TableCommands {

// The page's table for a command. With proxiesOnly, the pages of the source
// that lists remailers are refused, as the window disables the commands for
// proxies there. False with the message shown.
bool open(int pageId, bool proxiesOnly, ShownTable &table, Console &console);

// show PAGE [--json]: the table as TAB text in the terminal's encoding, or
// as JSON.
int show(const CliRequest &request, int pageId, Console &console);

// export pac|list PAGE [--working] [-o FILE]: the bytes the window's PAC and
// list exports write, into FILE or onto standard output.
int exportList(const CliRequest &request, int pageId, Console &console);

}
