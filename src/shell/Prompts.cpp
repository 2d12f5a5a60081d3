#include "shell/Prompts.h"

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
        {
        Request request;
        request.kind = kind;
        request.title = title;
        request.text = text;
        request.buttons = buttons;
        return hook()(request).answer;
    }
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
        {
        Request request;
        request.kind = Kind::OpenFile;
        request.title = title;
        request.text = title;
        request.filter = filter;
        return hook()(request).fileName;
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), qtFilter(filter));
}

QString saveFile(QWidget *parent, const QString &title, const QString &filter,
                 const QString &defaultExt, const QString &fileName, const SaveOptions &options)
{
    if (hook()) {
        Request request;
        request.kind = Kind::SaveFile;
        request.title = title;
        request.text = title;
        request.filter = filter;
        request.defaultExt = defaultExt;
        request.directory = options.directory;
        request.confirmOverwrite = options.confirmOverwrite;
        request.filterIndex = options.filterIndex ? *options.filterIndex : -1;
        return hook()(request).fileName;
    }
    QFileDialog dialog(parent, title, options.directory, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    const QStringList filters = dialog.nameFilters();
    if (options.filterIndex && *options.filterIndex >= 0 && *options.filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(*options.filterIndex));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (options.filterIndex)
        *options.filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return accepted ? dialog.selectedFiles().first() : QString();
}

}
