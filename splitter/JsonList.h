#pragma once

#include <string_view>

class ListCollector;

// Proxies in a JSON document: objects with address and port members
// ("ip"/"host", "port", "anonymity", "protocol", ...) and strings that hold
// "host:port". A tokenizer, not a tree: any length and nesting is read in
// one pass; malformed input just ends the scan.
namespace jsonlist {
void scan(std::string_view utf8, ListCollector &collector);
}
