#pragma once

#include <string>
#include <string_view>

// What a list page says about a proxy, and what its column headings mean.
namespace words {

enum class Anonymity { Unknown, Elite, Anonymous, Distorting, Transparent, Socks4, Socks5 };

// The word the cache table uses: "匿名＋＋", "匿名", "偽装", "漏れ串",
// "Socks4", "Socks5", or empty (UTF-8).
std::string_view tableWord(Anonymity a);

// Looks for an anonymity or SOCKS word anywhere in free text.
Anonymity findInText(std::string_view text);
// A cell of an anonymity or type column: also takes short codes that mean
// nothing in free text ("high", "L1", "none", "socks").
Anonymity fromColumnCell(std::string_view text);
bool isSocks(Anonymity a);

enum class Heading { None, Host, HostPort, Port, Anonymity, Type, Country };
Heading heading(std::string_view cell);

// Lower-case ASCII, full-width ASCII folded to ASCII, blanks collapsed.
std::string fold(std::string_view text, size_t limit = 512);

// True when the word occurs at a word start (ASCII boundaries).
bool hasWordStart(std::string_view folded, std::string_view word);
bool hasWord(std::string_view folded, std::string_view word);

}
