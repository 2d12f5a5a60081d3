// GNOME's proxy settings through GIO, built as a module of its own
// (SystemProxyGSettingsLoader.cpp loads it).
#ifndef _WIN32

// GLib first: its headers use names that Qt defines as macros.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "output/SystemProxyGSettings.h"

#include <QByteArray>

#include <cstring>

namespace {

const char *const kSchema = "org.gnome.system.proxy";
const char *const kHttp = "org.gnome.system.proxy.http";
const char *const kHttps = "org.gnome.system.proxy.https";
const char *const kSocks = "org.gnome.system.proxy.socks";

struct ObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct SchemaUnref {
    void operator()(GSettingsSchema *p) const { g_settings_schema_unref(p); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectUnref>;

// The settings of one schema, or null when it is not installed
// (g_settings_new would end the process).
SettingsPtr openSchema(const char *id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    std::unique_ptr<GSettingsSchema, SchemaUnref> schema(
        g_settings_schema_source_lookup(source, id, TRUE));
    if (!schema)
        return nullptr;
    return SettingsPtr(g_settings_new_full(schema.get(), nullptr, nullptr));
}

// Whether writes reach a store that outlives this process. GLib falls back
// to a memory store, whose writes succeed and are lost, when no real one
// is installed.
bool backendKeepsWrites()
{
    std::unique_ptr<GSettingsBackend, ObjectUnref> backend(g_settings_backend_get_default());
    if (!backend)
        return false;
    const char *type = G_OBJECT_TYPE_NAME(backend.get());
    return std::strcmp(type, "GMemorySettingsBackend") != 0
        && std::strcmp(type, "GNullSettingsBackend") != 0;
}

bool stringIs(GSettings *s, const char *key, const QByteArray &expected)
{
    gchar *value = g_settings_get_string(s, key);
    const bool same = expected == value;
    g_free(value);
    return same;
}

// Host and port of one protocol; an empty host and port 0 clear it.
struct Server {
    GSettings *settings;
    QByteArray host;
    int port;

    bool write() const
    {
        return g_settings_set_string(settings, "host", host.constData())
            && g_settings_set_int(settings, "port", port);
    }
    bool readBack() const
    {
        return stringIs(settings, "host", host) && g_settings_get_int(settings, "port") == port;
    }
};

class GSettingsProxy final : public DesktopProxySettings {
public:
    GSettingsProxy(SettingsPtr root, SettingsPtr http, SettingsPtr https, SettingsPtr socks)
        : m_root(std::move(root)), m_http(std::move(http)), m_https(std::move(https)), m_socks(std::move(socks))
    {
    }

    bool switchOn(const ProxyAddress &address, ProxyKind kind) override
    {
        const QByteArray host = address.host.toUtf8();
        const bool socks = isSocks(kind);
        const Server servers[] = {
            {m_http.get(), socks ? QByteArray() : host, socks ? 0 : address.port},
            {m_https.get(), socks ? QByteArray() : host, socks ? 0 : address.port},
            {m_socks.get(), socks ? host : QByteArray(), socks ? address.port : 0},
        };
        // The addresses first, so the switch to manual finds them in place.
        for (const Server &s : servers)
            if (!s.write())
                return false;
        if (!g_settings_set_string(m_root.get(), "mode", "manual"))
            return false;
        g_settings_sync();
        for (const Server &s : servers)
            if (!s.readBack())
                return false;
        return stringIs(m_root.get(), "mode", "manual");
    }

    bool switchOff() override
    {
        if (!g_settings_set_string(m_root.get(), "mode", "none"))
            return false;
        g_settings_sync();
        return stringIs(m_root.get(), "mode", "none");
    }

private:
    SettingsPtr m_root, m_http, m_https, m_socks;
};

}

namespace GnomeProxySettings {

std::unique_ptr<DesktopProxySettings> openIfPresent()
{
    SettingsPtr root = openSchema(kSchema);
    SettingsPtr http = openSchema(kHttp);
    SettingsPtr https = openSchema(kHttps);
    SettingsPtr socks = openSchema(kSocks);
    if (!root || !http || !https || !socks || !backendKeepsWrites())
        return nullptr;
    return std::make_unique<GSettingsProxy>(std::move(root), std::move(http), std::move(https), std::move(socks));
}

}

// The module's entry point: the program loads this module when a user first
// sets or clears the desktop proxy, so GIO is not loaded before then.
extern "C" __attribute__((visibility("default"))) DesktopProxySettings *velvaro_open_gnome_proxy_settings()
{
    return GnomeProxySettings::openIfPresent().release();
}

#endif
