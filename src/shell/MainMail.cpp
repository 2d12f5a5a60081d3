#include "shell/untMain.h"

#include "common/Messages.h"
#include "catalogue/Catalogue.h"
#include "shell/untMail.h"

#include <QFile>

void TForm1::ipMailClick()
{
    const QString file = Catalogue().remailerListFile();
    if (m_settings.mailHost.trimmed() == QLatin1String("127.0.0.1")
        && m_settings.mailUser.trimmed() == QLatin1String("nobody")) {
        Prompts::information(this, Messages::mailNotSetUp);
        return;
    }
    if (!QFile::exists(file)) {
        Prompts::information(this, Messages::noRemailerList);
        return;
    }
    fmMail()->exec();
}
