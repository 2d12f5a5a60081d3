// The desktop proxy settings of Linux and other free desktops, through GIO.
#ifndef _WIN32

// GLib first: its headers use names that Qt defines as macros.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "common/Numbers.h"
#include "output/SystemProxy.h"

#include <QByteArray>

#include <cstring>
#include <optional>

namespace {

const char *const kSchema = "org.gnome.system.proxy";
const char *const kHttp = "org.gnome.system.proxy.http";
const char *const kHttps = "org.gnome.system.proxy.https";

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

struct HostPort {
    QByteArray host;
    int port = 0;
};

// "host:port", cut at the last colon; a bracketed IPv6 host loses its brackets.
std::optional<HostPort> cut(const QString &proxy)
{
    const qsizetype colon = proxy.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = proxy.left(colon);
    const QString portText = proxy.mid(colon + 1);
    if (host.size() > 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    for (QChar c : host)
        if (c.unicode() <= u' ')
            return std::nullopt;
    const std::optional<quint16> port = Numbers::port(portText);
    if (!port)
        return std::nullopt;
    return HostPort{host.toUtf8(), *port};
}

class GSettingsProxy final : public SystemProxy {
public:
    bool switchOff() override
    {
        const SettingsPtr root = openSchema(kSchema);
        if (!root || !backendKeepsWrites())
            return false;
        if (!g_settings_set_string(root.get(), "mode", "none"))
            return false;
        g_settings_sync();
        return modeIs(root.get(), "none");
    }

protected:
    bool switchOn(const QString &proxy) override
    {
        const std::optional<HostPort> hp = cut(proxy);
        if (!hp)
            return false;
        const SettingsPtr root = openSchema(kSchema);
        const SettingsPtr http = openSchema(kHttp);
        const SettingsPtr https = openSchema(kHttps);
        if (!root || !http || !https || !backendKeepsWrites())
            return false;
        // The address first, so the switch to manual finds it in place.
        for (GSettings *s : {http.get(), https.get()}) {
            if (!g_settings_set_string(s, "host", hp->host.constData())
                || !g_settings_set_int(s, "port", hp->port))
                return false;
        }
        if (!g_settings_set_string(root.get(), "mode", "manual"))
            return false;
        g_settings_sync();
        for (GSettings *s : {http.get(), https.get()}) {
            gchar *host = g_settings_get_string(s, "host");
            const bool same = hp->host == host;
            g_free(host);
            if (!same || g_settings_get_int(s, "port") != hp->port)
                return false;
        }
        return modeIs(root.get(), "manual");
    }

private:
    static bool modeIs(GSettings *root, const char *mode)
    {
        gchar *value = g_settings_get_string(root, "mode");
        const bool same = std::strcmp(value, mode) == 0;
        g_free(value);
        return same;
    }
};

}

std::unique_ptr<SystemProxy> SystemProxy::platform()
{
    return std::make_unique<GSettingsProxy>();
}

#endif
