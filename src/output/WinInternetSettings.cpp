#ifdef _WIN32

#include "output/WinInternetSettings.h"

#include <windows.h>
#include <wininet.h>

namespace WinInternetSettings {

namespace {

const wchar_t *const kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The key, open for the whole operation and closed on every way out.
class Key {
public:
    Key()
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    bool isOpen() const { return m_key != nullptr; }

    bool setDword(const wchar_t *name, DWORD value)
    {
        if (RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value)
            != ERROR_SUCCESS)
            return false;
        DWORD type = 0;
        DWORD stored = 0;
        DWORD size = sizeof stored;
        return RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE *>(&stored), &size)
                == ERROR_SUCCESS
            && type == REG_DWORD && size == sizeof stored && stored == value;
    }

    bool setString(const wchar_t *name, const std::wstring &value)
    {
        // The text and its terminating NUL.
        const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), bytes)
            != ERROR_SUCCESS)
            return false;
        std::wstring stored(value.size() + 1, L'\0');
        DWORD type = 0;
        DWORD size = bytes;
        return RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE *>(stored.data()), &size)
                == ERROR_SUCCESS
            && type == REG_SZ && size == bytes && stored.compare(0, value.size(), value) == 0;
    }

private:
    HKEY m_key = nullptr;
};

// Running programs keep the proxy they read at start until they are told.
bool notifyRunningPrograms()
{
    const bool changed = InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    const bool refreshed = InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
    return changed && refreshed;
}

// Told only after the key is closed again.
Outcome notifyWhen(bool stored)
{
    Outcome out;
    out.stored = stored;
    if (stored)
        out.notified = notifyRunningPrograms();
    return out;
}

bool writeOn(const std::wstring &server)
{
    Key key;
    return key.isOpen() && key.setDword(L"ProxyEnable", 1) && key.setString(L"ProxyServer", server);
}

bool writeOff()
{
    Key key;
    return key.isOpen() && key.setDword(L"ProxyEnable", 0);
}

}

std::wstring serverValue(const std::wstring &proxy, bool socks)
{
    return socks ? L"socks=" + proxy : proxy;
}

Outcome switchOn(const std::wstring &server)
{
    return notifyWhen(writeOn(server));
}

Outcome switchOff()
{
    return notifyWhen(writeOff());
}

}

#endif
