#pragma once

#include <functional>
#include <string_view>

class ListCollector;

// Proxies in a JSON document: objects with address and port members
// ("ip"/"host", "port", "anonymity", "protocol", ...) and strings that hold
// "host:port" in lists about proxies. A tokenizer, not a tree: any length and
// nesting is read in one pass; malformed input just ends the scan.
namespace jsonlist {

// Reads a page that is given an HTML page held in a JSON string.
using PageReader = std::function<void(std::string_view html)>;

void scan(std::string_view utf8, ListCollector &collector, const PageReader &readPage = {});

// The data literals (arrays and objects) in the text of a script, which is
// never run: objects with an IPv4 address and a port, and lists of
// "address:port" strings.
void scanScript(std::string_view script, ListCollector &collector);

}
