#include "shell/untMain.h"

#include "output/MailRemailerList.h"
#include "shell/untMail.h"

#include <QFile>

void TForm1::ipMailClick()
{
    const QString file = MailRemailerList::fileName();
    if (FMailHost.trimmed() == QLatin1String("127.0.0.1")
        && FMailUser.trimmed() == QLatin1String("nobody")) {
        Prompts::information(this, QStringLiteral("メール情報が設定されていないため、この機能は利用できません。\r"
                                                  "オプションのメール設定を行ってください。"));
        return;
    }
    if (!QFile::exists(file)) {
        Prompts::information(this, QStringLiteral("転送メールアドレスが取得されていないため、この機能は利用できません。\r"
                                                  "転送メールアドレス取得後にお使いください。"));
        return;
    }
    if (fmMail())
        fmMail()->exec();
}
