#include "shell/untMain.h"

#include "common/IniFile.h"
#include "shell/PageListView.h"

#include <QComboBox>
#include <QDir>

namespace {

QString configPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("config.ini"));
}

}

void TForm1::ReadSettings()
{
    const IniFile ini(configPath());
    auto number = [&](const char *section, const char *key, const char *def) {
        return strToInt(ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def)));
    };
    QRect outer = m_outer;
    outer.moveTop(number("FORM", "TOP", "0"));
    setOuterGeometry(outer);
    outer.moveLeft(number("FORM", "LEFT", "0"));
    setOuterGeometry(outer);
    outer.setWidth(number("FORM", "WIDTH", "700"));
    setOuterGeometry(outer);
    outer.setHeight(number("FORM", "HEIGHT", "540"));
    setOuterGeometry(outer);

    const int site = number("SITE", "SITE", "0");
    cbSite->setCurrentIndex(site >= 0 && site < cbSite->count() ? site : -1);
    cbSiteChange();
    const int pos = number("SITE", "POS", "0");
    lvItem->clearSelection();
    if (pos >= 0 && pos < lvItem->count())
        lvItem->setCurrentRow(pos);
    FPagePos = number("SITE", "POS", "0");

    FHideIconBar = ini.readBool(QStringLiteral("VIEW"), QStringLiteral("ICON"), false);
    FHideInfo = ini.readBool(QStringLiteral("VIEW"), QStringLiteral("INFO"), false);
    FTheme = number("VIEW", "THEME", "0");
    FMailHost = ini.readString(QStringLiteral("MAIL"), QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    FMailUser = ini.readString(QStringLiteral("MAIL"), QStringLiteral("USER"), QStringLiteral("nobody"));
    FMailSign = ini.readString(QStringLiteral("MAIL"), QStringLiteral("SIGN"), QString());
    FTimeout = strToIntDef(ini.readString(QStringLiteral("SITE"), QStringLiteral("TIMEOUT"), QStringLiteral("30000")), 30000);
    FUseProxy = ini.readBool(QStringLiteral("TRAN"), QStringLiteral("USE"), false);
    FProxyAddr = ini.readString(QStringLiteral("TRAN"), QStringLiteral("ADDR"), QString());
}

void TForm1::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    IniFile ini(configPath());
    const QRect outer = frameGeometry();
    ini.writeInteger(QStringLiteral("FORM"), QStringLiteral("TOP"), outer.top());
    ini.writeInteger(QStringLiteral("FORM"), QStringLiteral("LEFT"), outer.left());
    ini.writeInteger(QStringLiteral("FORM"), QStringLiteral("WIDTH"), outer.width());
    ini.writeInteger(QStringLiteral("FORM"), QStringLiteral("HEIGHT"), outer.height());
    ini.writeInteger(QStringLiteral("SITE"), QStringLiteral("SITE"), cbSite->currentIndex());
    ini.writeInteger(QStringLiteral("SITE"), QStringLiteral("POS"), FPagePos);
    ini.writeBool(QStringLiteral("VIEW"), QStringLiteral("ICON"), FHideIconBar);
    ini.writeBool(QStringLiteral("VIEW"), QStringLiteral("INFO"), FHideInfo);
    ini.writeInteger(QStringLiteral("VIEW"), QStringLiteral("THEME"), FTheme);
    ini.writeString(QStringLiteral("MAIL"), QStringLiteral("HOST"), FMailHost);
    ini.writeString(QStringLiteral("MAIL"), QStringLiteral("USER"), FMailUser);
    ini.writeString(QStringLiteral("MAIL"), QStringLiteral("SIGN"), FMailSign);
    ini.writeInteger(QStringLiteral("SITE"), QStringLiteral("TIMEOUT"), FTimeout);
    ini.writeBool(QStringLiteral("TRAN"), QStringLiteral("USE"), FUseProxy);
    ini.writeString(QStringLiteral("TRAN"), QStringLiteral("ADDR"), FProxyAddr);
}
