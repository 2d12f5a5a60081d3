#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The proxy list as plain text: one proxy a line, CR LF after every line,
// empty texts left out.
namespace ListExport {

QString text(const QStringList &proxies);

// The file: the text in code page 932.
QByteArray fileBytes(const QStringList &proxies);
// Writes the file. Throws AppError on failure.
void save(const QString &path, const QStringList &proxies);

}
