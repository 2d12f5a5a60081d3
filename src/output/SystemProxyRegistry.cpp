// The per-user Internet Settings of Windows, which the system browser reads.
#ifdef _WIN32

#include "output/SystemProxy.h"

#include <windows.h>

namespace {

const wchar_t *const kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

class RegistryKey {
public:
    RegistryKey()
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~RegistryKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    bool isOpen() const { return m_key != nullptr; }

    bool setDword(const wchar_t *name, DWORD value)
    {
        return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                              sizeof value) == ERROR_SUCCESS;
    }
    bool setString(const wchar_t *name, const QString &value)
    {
        // The text and its terminating NUL.
        const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.utf16()),
                              bytes) == ERROR_SUCCESS;
    }

private:
    HKEY m_key = nullptr;
};

class RegistryProxy final : public SystemProxy {
public:
    bool switchOff() override
    {
        RegistryKey key;
        return key.isOpen() && key.setDword(L"ProxyEnable", 0);
    }

protected:
    bool switchOn(const QString &proxy) override
    {
        RegistryKey key;
        return key.isOpen() && key.setDword(L"ProxyEnable", 1)
            && key.setString(L"ProxyServer", proxy);
    }
};

}

std::unique_ptr<SystemProxy> SystemProxy::platform()
{
    return std::make_unique<RegistryProxy>();
}

#endif
