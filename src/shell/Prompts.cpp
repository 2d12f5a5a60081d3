#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Prompts {

namespace {

Hook &hook()
{
    static Hook h;
    return h;
}

const QString kYes = QStringLiteral("はい(&Y)");
const QString kNo = QStringLiteral("いいえ(&N)");
const QString kOk = QStringLiteral("OK");

Answer show(QWidget *parent, Kind kind, QMessageBox::Icon icon, const QString &title,
            const QString &text, const QStringList &buttons)
{
    if (hook())
        return hook()(Request{kind, title, text, buttons, {}, {}}).answer;
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton *> pushes;
    for (const QString &b : buttons)
        pushes.append(box.addButton(b, b == kNo ? QMessageBox::NoRole : QMessageBox::YesRole));
    box.setDefaultButton(pushes.first());
    box.exec();
    const auto *clicked = box.clickedButton();
    const qsizetype i = pushes.indexOf(const_cast<QPushButton *>(static_cast<const QPushButton *>(clicked)));
    if (i < 0)
        return buttons.contains(kNo) ? Answer::No : Answer::Ok;
    if (buttons.at(i) == kYes)
        return Answer::Yes;
    if (buttons.at(i) == kNo)
        return Answer::No;
    return Answer::Ok;
}

// Message boxes take CR as a line break, as the texts are written with it.
QString lines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

}

void setHook(Hook h)
{
    hook() = std::move(h);
}

void information(QWidget *parent, const QString &text)
{
    show(parent, Kind::Information, QMessageBox::Information, QStringLiteral("情報"),
         hook() ? text : lines(text), {kYes});
}

void informationOk(QWidget *parent, const QString &text)
{
    show(parent, Kind::Information, QMessageBox::Information, QStringLiteral("情報"),
         hook() ? text : lines(text), {kOk});
}

bool confirm(QWidget *parent, const QString &text)
{
    return show(parent, Kind::Confirmation, QMessageBox::Question, QStringLiteral("確認"),
                hook() ? text : lines(text), {kYes, kNo}) == Answer::Yes;
}

void plain(QWidget *parent, const QString &text)
{
    show(parent, Kind::Plain, QMessageBox::NoIcon, QApplication::applicationDisplayName(),
         hook() ? text : lines(text), {kOk});
}

void error(QWidget *parent, const QString &text)
{
    show(parent, Kind::Error, QMessageBox::Critical, QApplication::applicationDisplayName(),
         hook() ? text : lines(text), {kOk});
}

QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        // Patterns match without regard to case, as on the desktop they come from.
        QStringList both;
        for (const QString &p : patterns) {
            for (const QString &v : {p, p.toLower(), p.toUpper()})
                if (!both.contains(v))
                    both.append(v);
        }
        out.append(parts.at(i) + QStringLiteral(" (") + both.join(u' ') + u')');
    }
    return out.join(QStringLiteral(";;"));
}

QString openFile(QWidget *parent, const QString &title, const QString &filter)
{
    if (hook())
        return hook()(Request{Kind::OpenFile, title, title, {}, filter, {}}).fileName;
    return QFileDialog::getOpenFileName(parent, title, QString(), qtFilter(filter));
}

QString saveFile(QWidget *parent, const QString &title, const QString &filter,
                 const QString &defaultExt, const QString &fileName)
{
    if (hook())
        return hook()(Request{Kind::SaveFile, title, title, {}, filter, defaultExt}).fileName;
    QFileDialog dialog(parent, title, QString(), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExt);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

}
