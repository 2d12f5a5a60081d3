// Runs one Internet Settings operation of the Windows build:
//   set PROXY http|socks     off
// Prints what happened ("stored=1 notified=1"); exit status 0 when the
// values were stored, 1 when not, 2 for bad arguments. Wine answers the
// refresh notice with an error, so "notified" is shown, not required.
#include "output/WinInternetSettings.h"

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t **argv)
{
    WinInternetSettings::Outcome out;
    if (argc == 4 && std::wcscmp(argv[1], L"set") == 0
        && (std::wcscmp(argv[3], L"http") == 0 || std::wcscmp(argv[3], L"socks") == 0)) {
        const bool socks = std::wcscmp(argv[3], L"socks") == 0;
        out = WinInternetSettings::switchOn(WinInternetSettings::serverValue(argv[2], socks));
    } else if (argc == 2 && std::wcscmp(argv[1], L"off") == 0) {
        out = WinInternetSettings::switchOff();
    } else {
        std::fputs("usage: internetsettings_probe set PROXY http|socks | off\n", stderr);
        return 2;
    }
    std::printf("stored=%d notified=%d\n", int(out.stored), int(out.notified));
    return out.stored ? 0 : 1;
}
