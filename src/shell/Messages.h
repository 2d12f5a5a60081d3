#pragma once

#include <QString>

// The texts of the windows' message boxes, each in one place.
namespace Messages {

// Start-up.
inline const QString firstRun = QStringLiteral("Velvaroのご利用ありがとうございます。\r"
                                               "このメッセージは初回起動時に表示されます。\r"
                                               "プロキシ情報を最初に取得してください。");

// Pages and their tables.
inline const QString notFetchedYet = QStringLiteral("選択されたプロキシ情報は、過去に取得されていません。\r\r今すぐ取得しますか？");
inline const QString notShown = QStringLiteral("プロキシ情報が表示出来ませんでした。");
inline const QString noCache = QStringLiteral("キャッシュが無いため一覧を表示できませんでした。");
inline const QString formatChanged = QStringLiteral(
    "html のフォーマットが変更されているため、情報が取得できませんでした。以前取得した情報を表示します。");
inline const QString allUpdated = QStringLiteral("サイト情報を更新しました。");
inline const QString someFailed = QStringLiteral("いずれかの情報取得に失敗しました。");
// Update of all pages: the list of pages that did not go well.
inline const QString pagesWithProblems = QStringLiteral("次のページの情報取得で問題がありました。");
inline const QString formatChangedInList = QStringLiteral("html のフォーマットが変更されているため、情報が取得できませんでした。以前取得した情報を残しています。");
// Status bar after the user stopped a refresh.
inline const QString refreshCancelled = QStringLiteral(" 取得を中止しました");

// The list from a text file.
inline const QString notOnThisPage = QStringLiteral("このページでは利用できません");
inline const QString chooseFileTitle = QStringLiteral("読み込むファイルの選択");
inline const QString chooseFileFilter = QStringLiteral("テキストファイル (*.txt)|*.TXT|すべて (*.*)|*.*");
inline const QString fileHandedOver = QStringLiteral("ファイルのダイアログ表示");

// Commands on the shown list.
inline const QString nothingToWrite = QStringLiteral("出力する情報がありません。");
inline QString written(const QString &path) { return path + QStringLiteral(" を出力しました。"); }
inline const QString noProxySelected = QStringLiteral("プロキシが選択されていません。");
inline const QString measuring = QStringLiteral(" レスポンスを測定しています....");
inline QString measured(qint64 ms) { return QStringLiteral("%1 ミリ秒かかりました").arg(ms); }
inline const QString notMeasured = QStringLiteral("測定できませんでした。選択されたプロキシは使用できない可能性があります。");
inline const QString nothingToSet = QStringLiteral("設定する情報がありません。");
inline const QString proxySet = QStringLiteral("プロキシに設定しました！(*^_^*)");
inline const QString proxyOff = QStringLiteral("プロキシの設定を解除しました！(*^_^*)");
inline const QString failed = QStringLiteral("失敗しました！(>_<)");
inline const QString nothingToCopy = QStringLiteral("コピーする情報がありません。");
inline const QString rowCopied = QStringLiteral("クリップボードにコピーしました。");
inline const QString listCopied = QStringLiteral("クリップボードに一覧をコピーしました。");

// Countries of the listed proxies: a country database that cannot be used.
inline QString countryDbMissing(const QString &path)
{
    return QStringLiteral("国データベース %1 が見つからないため、国を表示できません。").arg(path);
}
inline QString countryDbUnreadable(const QString &path, const QString &why)
{
    return QStringLiteral("国データベース %1 を開けないため、国を表示できません。\r(%2)").arg(path, why);
}
inline QString countryDbTruncated(const QString &path, const QString &why)
{
    return QStringLiteral("国データベース %1 は途中で切れているため、国を表示できません。\r(%2)").arg(path, why);
}
inline QString countryDbGarbled(const QString &path, const QString &why)
{
    return QStringLiteral("国データベース %1 は壊れているか形式が違うため、国を表示できません。\r(%2)").arg(path, why);
}

// Forwarding mail.
inline const QString mailNotSetUp = QStringLiteral("メール情報が設定されていないため、この機能は利用できません。\r"
                                                   "オプションのメール設定を行ってください。");
inline const QString noRemailerList = QStringLiteral("転送メールアドレスが取得されていないため、この機能は利用できません。\r"
                                                     "転送メールアドレス取得後にお使いください。");
inline const QString noMailInput = QStringLiteral("送信先メールアドレスか本文が入力されていません。");
inline const QString mailSent = QStringLiteral("メールを送信しました。");
// The server took the message; only ending the session went wrong.
inline QString mailSentDespite(const QString &why)
{
    return QStringLiteral("メールを送信しました。\r（サーバーはメールを受け付けましたが、その後の切断でエラーがありました: ")
        + why + QStringLiteral("）\r同じメールをもう一度送る必要はありません。");
}
inline const QString noRemailerChosen = QStringLiteral("転送メールアドレスが選択されていません。");
// A line break in a field that goes into a header or command line.
inline QString lineBreakInMail(const QString &field)
{
    return field + QStringLiteral("に改行が含まれているため、メールを送信できません。");
}
inline const QString recipientField = QStringLiteral("送信メールアドレス");
inline const QString remailerField = QStringLiteral("転送メールアドレス");
inline const QString mailUserSetting = QStringLiteral("メール設定のユーザ名");
inline const QString mailHostSetting = QStringLiteral("メール設定の SMTP サーバー");

// The settings dialog: settings that are one line each in config.ini.
inline QString lineBreakInSetting(const QString &field)
{
    return field + QStringLiteral("に改行を含めることはできません。");
}
inline const QString hostSetting = QStringLiteral("SMTPサーバー");
inline const QString userSetting = QStringLiteral("ユーザ名");
inline const QString proxySetting = QStringLiteral("プロクシのアドレス");

}
