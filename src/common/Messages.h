#pragma once

#include <QString>
#include <QStringList>

// The texts of the program's messages, each in one place: the windows'
// message boxes and status texts, and the command line's messages.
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
// A download through the proxy of the connection settings that the proxy failed.
inline QString downloadProxyFailed(const QString &proxy, const QString &why)
{
    return QStringLiteral("接続に使うプロキシ %1 との通信でエラーが発生しました: %2").arg(proxy, why);
}
// The splitter made no table of the page.
inline QString tableNotMade(const QString &path) { return QStringLiteral("一覧 %1 を作成できませんでした。").arg(path); }
// A refresh of the same data directory runs in another window or command.
inline const QString refreshRunsElsewhere = QStringLiteral(
    "別のウィンドウか velvaro-cli がこのデータフォルダの一覧を取得しています。\r終わってからもう一度実行してください。");
inline QString cacheNotWritable(const QString &dir)
{
    return QStringLiteral("%1 に書き込めないため、一覧を取得できません。").arg(dir);
}
inline QString partTableMissing(const QString &path)
{
    return QStringLiteral("分割ページの一覧 %1 が見つからないため、一覧を更新できませんでした。").arg(path);
}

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
inline const QString noProxyStore =
    QStringLiteral("プロキシの設定を保存する先（GNOME の設定、KDE の kioslaverc）が見つかりません。");
// The desktop proxy set for some desktops and not for others.
inline QString proxyNotStoredFor(const QString &desktops)
{
    return QStringLiteral("（%1 のプロキシ設定は保存できませんでした）").arg(desktops);
}
inline QString proxyPartlyStored(const QString &stored, const QString &failed)
{
    return QStringLiteral("%1 のプロキシ設定は保存しましたが、%2 の設定は保存できませんでした。").arg(stored, failed);
}
inline const QString nothingToCopy = QStringLiteral("コピーする情報がありません。");
inline const QString rowCopied = QStringLiteral("クリップボードにコピーしました。");
inline const QString listCopied = QStringLiteral("クリップボードに一覧をコピーしました。");

// Checking every proxy of a list.
inline const QStringList checkHeadings{QStringLiteral("プロトコル"), QStringLiteral("接続ms"), QStringLiteral("応答ms"),
                                       QStringLiteral("匿名度"), QStringLiteral("出口アドレス"), QStringLiteral("状態")};
inline QString judgeNotHttp(const QString &why)
{
    return QStringLiteral("判定ページのアドレスが http:// で始まる URL ではありません。\r%1").arg(why);
}
inline QString fewerChecksAtOnce(long long hardLimit, int concurrency)
{
    return QStringLiteral(" 開けるファイル数の上限が %1 のため、同時に %2 件だけ計測します").arg(hardLimit).arg(concurrency);
}
inline QString checkCounts(int checked, int total, int working, int failed)
{
    return QStringLiteral("計測 %1 / %2　稼働 %3　失敗 %4").arg(checked).arg(total).arg(working).arg(failed);
}
inline QString checkDone(int working) { return QStringLiteral(" 計測が終わりました（稼働 %1 件）").arg(working); }
inline const QString checkRunning = QStringLiteral(" 計測しています");
inline const QString checkCancelled = QStringLiteral(" 計測を中止しました");
// The window's check names its page: another page may be on screen.
inline QString checkRunningOf(const QString &page) { return QStringLiteral(" 「%1」を計測しています").arg(page); }
inline QString checkDoneOf(const QString &page, int working)
{
    return QStringLiteral(" 「%1」の計測が終わりました（稼働 %2 件）").arg(page).arg(working);
}
inline QString checkCancelledOf(const QString &page) { return QStringLiteral(" 「%1」の計測を中止しました").arg(page); }
// The check panel under a page while another page is checked.
inline QString checkElsewhere(const QString &page, int checked, int total)
{
    return QStringLiteral("「%1」を計測中　%2 / %3").arg(page).arg(checked).arg(total);
}
inline const QString judgeUnreachable = QStringLiteral(" 判定ページに接続できませんでした");
// The judge answered with a page that does not echo the request.
inline const QString judgeNotAJudge = QStringLiteral(" 判定ページではありません（要求ヘッダと接続元アドレスを表示するページを指定してください）");

// site.ini: a source's page count that cannot be used.
inline QString pageCountNotInteger(const QString &source, const QString &section, const QString &value)
{
    return QStringLiteral("取得先「%1」（%2）のページ数 PAGE=%3 は整数ではありません。").arg(source, section, value);
}
inline QString pageCountTooLarge(const QString &source, const QString &section, int count, int max)
{
    return QStringLiteral("取得先「%1」（%2）のページ数 PAGE=%3 は多すぎます。ページは 1 つの取得先に %4 まで登録できます。")
        .arg(source, section)
        .arg(count)
        .arg(max);
}

inline QString sourceCountTooLarge(int count, int max)
{
    return QStringLiteral("site.ini の [CONFIG] SITE=%1 は多すぎます。取得先は %2 まで登録できます。").arg(count).arg(max);
}
// sitename.ini: lines past the last source a page number can name.
inline QString sourceLinesIgnored(int max)
{
    return QStringLiteral("sitename.ini には取得先を %1 まで登録できます。%2 行目からの取得先は一覧に出しません。")
        .arg(max)
        .arg(max + 1);
}

// The command line.
inline const QString cliUsage = QStringLiteral(
    "使い方: velvaro-cli [--data DIR] <コマンド> [オプション]\n"
    "\n"
    "コマンド:\n"
    "  update --all | PAGE...     一覧を取得し直す（画面の「すべて更新」「最新の状態に更新」と同じ）\n"
    "  show PAGE [--json]         一覧を表示する（TAB 区切り、または JSON）\n"
    "  check PAGE [--concurrency N] [--timeout MS] [--judge URL] [--json]\n"
    "                             一覧のすべてのプロキシの応答を計測し、結果を保存する\n"
    "                             （--timeout: 1 件の計測の上限、ミリ秒。--judge \"\": 判定ページなし）\n"
    "  export pac|list PAGE [--working] [-o FILE]\n"
    "                             一覧を PAC ファイルかリストとして出力する（-o がないか -o - なら標準出力へ）\n"
    "                             （--working: 計測で稼働したプロキシだけを速い順に）\n"
    "  proxy set HOST:PORT [--socks]\n"
    "                             デスクトップのプロキシを設定する（--socks: SOCKS プロキシとして。\n"
    "                             socks5://HOST:PORT、http://HOST:PORT の形でも指定できる）\n"
    "  proxy unset                デスクトップのプロキシの設定を解除する\n"
    "\n"
    "PAGE: ファイル名のページ番号（101 など）か「取得先/ページ」の名前\n"
    "--data DIR: データディレクトリ（既定: ${XDG_DATA_HOME:-~/.local/share}/velvaro）\n"
    "終了コード: 0 成功、1 ページの取得や計測の失敗、2 使い方の誤り\n");
// The window program's command line.
inline const QString windowUsage = QStringLiteral(
    "使い方: velvaro [--data DIR]\n"
    "\n"
    "プロキシの一覧を取得して表示するウィンドウを開きます。\n"
    "\n"
    "オプション:\n"
    "  --data DIR     データディレクトリ（既定: 一覧の定義 sitename.ini のある現在のディレクトリ、\n"
    "                 なければ ${XDG_DATA_HOME:-~/.local/share}/velvaro）\n"
    "  -h, --help     この説明を表示する\n"
    "  -v, --version  バージョン情報を表示する\n"
    "\n"
    "コマンドラインからの操作は velvaro-cli --help をご覧ください。\n");
inline const QString cliSeeHelp = QStringLiteral("使い方は velvaro-cli --help で表示します。");
inline const QString cliNoCommand = QStringLiteral("コマンドを指定してください。");
inline QString cliUnknownCommand(const QString &word) { return QStringLiteral("不明なコマンドです: %1").arg(word); }
inline QString cliUnknownOption(const QString &word) { return QStringLiteral("不明なオプションです: %1").arg(word); }
inline QString cliOfPage(int pageId, const QString &text) { return QStringLiteral("ページ %1: %2").arg(pageId).arg(text); }
inline QString cliMissingValue(const QString &option) { return QStringLiteral("%1 に値を指定してください。").arg(option); }
inline QString cliOutOfRange(const QString &text, int min, int max)
{
    return QStringLiteral("%1 は %2 から %3 までの数で指定してください。").arg(text).arg(min).arg(max);
}
inline const QString cliUpdateWhat = QStringLiteral("--all か、取得するページを指定してください。");
inline const QString cliOnePage = QStringLiteral("ページを一つ指定してください。");
inline const QString cliExportWhat = QStringLiteral("pac か list と、ページを一つ指定してください。");
inline const QString cliProxyWhat = QStringLiteral("proxy set HOST:PORT [--socks] か proxy unset を指定してください。");
inline QString cliJudgeNotHttp(const QString &url)
{
    return QStringLiteral("判定ページのアドレスが http:// で始まる URL ではありません: %1").arg(url);
}
// A proxy text that is no address, and why.
inline QString proxyNotHostPort(const QString &text) { return QStringLiteral("%1: ホスト:ポート の形で指定してください。").arg(text); }
inline QString proxyBadPort(const QString &text) { return QStringLiteral("%1: ポートは 1 から 65535 までの数で指定してください。").arg(text); }
inline QString proxyBadHost(const QString &text) { return QStringLiteral("%1: ホスト名に空白は使えません。").arg(text); }
inline QString proxyBareIPv6(const QString &text) { return QStringLiteral("%1: IPv6 アドレスは [ ] で囲んでください。").arg(text); }
inline QString proxyTooLong(const QString &text, int bytes)
{
    return QStringLiteral("%1: 長すぎます（%2 バイトまで）。").arg(text).arg(bytes);
}
inline QString cliNoSuchPage(const QString &page) { return QStringLiteral("ページ %1 はカタログにありません。").arg(page); }
inline QString cliAmbiguousPage(const QString &page)
{
    return QStringLiteral("「%1」にあたるページが複数あります。ページ番号で指定してください。").arg(page);
}
inline const QString cannotStart = QStringLiteral("プログラムを起動できません。");
// --data names a folder that is not there, for a command that only reads.
inline QString cliNoDataDirectory(const QString &dir)
{
    return QStringLiteral("データディレクトリ %1 がありません。新しいデータディレクトリは update で一覧を取得すると作られます。").arg(dir);
}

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
