#pragma once

// The per-user Internet Settings of Windows, which browsers take their proxy
// from, in plain Win32 so that it builds and runs without Qt.
#ifdef _WIN32

#include <string>

namespace WinInternetSettings {

// The ProxyServer value for a proxy text: the text itself for an HTTP proxy
// (every protocol goes through it), "socks=" and the text for a SOCKS proxy.
std::wstring serverValue(const std::wstring &proxy, bool socks);

struct Outcome {
    bool stored = false;    // every value written and read back
    bool notified = false;  // running programs told to reload the settings
};

// Writes ProxyEnable = 1 and ProxyServer into the existing key. Nothing is
// written when the key cannot be opened.
Outcome switchOn(const std::wstring &server);
// Writes ProxyEnable = 0; ProxyServer keeps the last proxy.
Outcome switchOff();

}

#endif
