#include "settings/AppSettings.h"

#include "common/IniFile.h"
#include "common/Numbers.h"

#include <QDir>

namespace {

const QString kForm = QStringLiteral("FORM");
const QString kSite = QStringLiteral("SITE");
const QString kView = QStringLiteral("VIEW");
const QString kMail = QStringLiteral("MAIL");
const QString kTran = QStringLiteral("TRAN");
const QString kCountry = QStringLiteral("COUNTRY");
const QString kMmdb = QStringLiteral("MMDB");
const QString kCheck = QStringLiteral("CHECK");

int inRange(const IniFile &ini, const char *key, int def, int low, int high)
{
    const int v = ini.readInteger(kCheck, QString::fromLatin1(key), def);
    return v < low || v > high ? def : v;
}

// Reads the keys in order; a strict number that is not one ends the reading.
class Reader {
public:
    Reader(const IniFile &ini, AppSettings::Loaded &out) : m_ini(ini), m_out(out) {}

    template <typename F> void number(const QString &section, const char *key, const char *def, F &&apply)
    {
        const QString text = m_ini.readString(section, QString::fromLatin1(key), QString::fromLatin1(def));
        apply(strToInt(text));
        ++m_out.read;
    }
    template <typename F> void value(F &&apply)
    {
        apply();
        ++m_out.read;
    }

private:
    const IniFile &m_ini;
    AppSettings::Loaded &m_out;
};

}

QString AppSettings::filePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("config.ini"));
}

AppSettings::Loaded AppSettings::load(const QString &path, const AppSettings &start)
{
    Loaded out{start, 0, std::nullopt};
    AppSettings &s = out.settings;
    const IniFile ini(path);
    Reader r(ini, out);
    try {
        r.number(kForm, "TOP", "0", [&](int v) { s.window.moveTop(v); });
        r.number(kForm, "LEFT", "0", [&](int v) { s.window.moveLeft(v); });
        r.number(kForm, "WIDTH", "700", [&](int v) { s.window.setWidth(v); });
        r.number(kForm, "HEIGHT", "540", [&](int v) { s.window.setHeight(v); });
        r.number(kSite, "SITE", "0", [&](int v) { s.site = v; });
        r.number(kSite, "POS", "0", [&](int v) { s.pagePos = v; });
        r.number(kSite, "POS", "0", [&](int v) { s.pagePos = v; });
        r.value([&] { s.hideIconBar = ini.readBool(kView, QStringLiteral("ICON"), false); });
        r.value([&] { s.hideInfo = ini.readBool(kView, QStringLiteral("INFO"), false); });
        r.number(kView, "THEME", "0", [&](int v) { s.theme = v; });
        r.value([&] { s.mailHost = ini.readString(kMail, QStringLiteral("HOST"), QStringLiteral("127.0.0.1")); });
        r.value([&] { s.mailUser = ini.readString(kMail, QStringLiteral("USER"), QStringLiteral("nobody")); });
        r.value([&] { s.mailSign = ini.readString(kMail, QStringLiteral("SIGN"), QString()); });
        r.value([&] {
            s.timeoutMs = strToIntDef(ini.readString(kSite, QStringLiteral("TIMEOUT"), QStringLiteral("30000")), 30000);
        });
        r.value([&] { s.useProxy = ini.readBool(kTran, QStringLiteral("USE"), false); });
        r.value([&] { s.proxyAddr = ini.readString(kTran, QStringLiteral("ADDR"), QString()); });
        r.value([&] { s.countryDb = ini.readString(kCountry, kMmdb, QString()); });
        r.value([&] {
            const int limit = strToIntDef(ini.readString(kSite, QStringLiteral("LIMIT"), QStringLiteral("300")), 300);
            s.downloadLimitS = limit < 0 ? 300 : limit;
        });
    } catch (const AppError &e) {
        out.error = e;
    }
    s.judgeUrl = ini.readString(kCheck, QStringLiteral("JUDGE"), start.judgeUrl);
    s.checkConcurrency = inRange(ini, "CONCURRENCY", start.checkConcurrency, 1, 4096);
    s.checkConnectMs = inRange(ini, "CONNECT", start.checkConnectMs, 100, 600000);
    s.checkTotalMs = inRange(ini, "TOTAL", start.checkTotalMs, 100, 600000);
    return out;
}

void AppSettings::save(const QString &path, int readKeys) const
{
    if (readKeys <= 0)
        return;
    IniFile ini(path);
    const auto read = [readKeys](Key key) { return readKeys > key; };
    if (read(Top))
        ini.setInteger(kForm, QStringLiteral("TOP"), window.top());
    if (read(Left))
        ini.setInteger(kForm, QStringLiteral("LEFT"), window.left());
    if (read(Width))
        ini.setInteger(kForm, QStringLiteral("WIDTH"), window.width());
    if (read(Height))
        ini.setInteger(kForm, QStringLiteral("HEIGHT"), window.height());
    if (read(Site))
        ini.setInteger(kSite, QStringLiteral("SITE"), site);
    if (read(PagePosition))
        ini.setInteger(kSite, QStringLiteral("POS"), pagePos);
    if (read(Icon))
        ini.setBool(kView, QStringLiteral("ICON"), hideIconBar);
    if (read(Info))
        ini.setBool(kView, QStringLiteral("INFO"), hideInfo);
    if (read(Theme))
        ini.setInteger(kView, QStringLiteral("THEME"), theme);
    if (read(MailHost))
        ini.setString(kMail, QStringLiteral("HOST"), mailHost);
    if (read(MailUser))
        ini.setString(kMail, QStringLiteral("USER"), mailUser);
    if (read(MailSign))
        ini.setString(kMail, QStringLiteral("SIGN"), mailSign);
    if (read(Timeout))
        ini.setInteger(kSite, QStringLiteral("TIMEOUT"), timeoutMs);
    if (read(UseProxy))
        ini.setBool(kTran, QStringLiteral("USE"), useProxy);
    if (read(ProxyAddr))
        ini.setString(kTran, QStringLiteral("ADDR"), proxyAddr);
    // Files of users who never named a country database stay as they were.
    if (read(CountryDb) && (!countryDb.isEmpty() || ini.hasKey(kCountry, kMmdb)))
        ini.setString(kCountry, kMmdb, countryDb);
    if (read(DownloadLimit))
        ini.setInteger(kSite, QStringLiteral("LIMIT"), downloadLimitS);
    // The list check's settings are read whenever the file is.
    ini.setString(kCheck, QStringLiteral("JUDGE"), judgeUrl);
    ini.setInteger(kCheck, QStringLiteral("CONCURRENCY"), checkConcurrency);
    ini.setInteger(kCheck, QStringLiteral("CONNECT"), checkConnectMs);
    ini.setInteger(kCheck, QStringLiteral("TOTAL"), checkTotalMs);
    ini.save();
}
