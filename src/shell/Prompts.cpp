#include "shell/Prompts.h"

#include "common/Version.h"
#include "shell/FileDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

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

void informationList(QWidget *parent, const QString &text, const QStringList &items)
{
    if (hook()) {
        Request request;
        request.kind = Kind::Information;
        request.title = QStringLiteral("情報");
        request.text = text;
        request.buttons = {kYes};
        request.items = items;
        hook()(request);
        return;
    }
    QDialog box(parent);
    box.setObjectName(QStringLiteral("dlgInformationList"));
    box.setWindowTitle(QStringLiteral("情報"));
    auto *icon = new QLabel;
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &box).pixmap(size, size));
    auto *message = new QLabel(lines(text));
    auto *head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addWidget(message, 1);
    auto *list = new QPlainTextEdit(items.join(u'\n'));
    list->setObjectName(QStringLiteral("mmItems"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setMinimumSize(640, 220);
    auto *buttons = new QDialogButtonBox;
    QPushButton *yes = buttons->addButton(kYes, QDialogButtonBox::AcceptRole);
    yes->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto *layout = new QVBoxLayout(&box);
    layout->addLayout(head);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    yes->setFocus();
    box.exec();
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
    show(parent, Kind::Plain, QMessageBox::NoIcon, programTitle(),
         hook() ? text : lines(text), {kOk});
}

void error(QWidget *parent, const QString &text)
{
    show(parent, Kind::Error, QMessageBox::Critical, programTitle(),
         hook() ? text : lines(text), {kOk});
}

namespace {

// Runs a file dialog set up with the program's filters. The filter index, when
// given, selects that filter on opening and receives the one selected on
// closing, as a dialog kept between uses does.
QString runFileDialog(QFileDialog &dialog, const QString &filter, int *filterIndex, const QString &fileName)
{
    FileDialog::prepare(dialog, filter);
    const QStringList filters = dialog.nameFilters();
    if (filterIndex && *filterIndex >= 0 && *filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(*filterIndex));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (filterIndex)
        *filterIndex = FileDialog::selectedFilter(dialog);
    return accepted ? dialog.selectedFiles().first() : QString();
}

}

QString openFile(QWidget *parent, const QString &title, const QString &filter, OpenMemory &memory)
{
    QString chosen;
    if (hook()) {
        Request request;
        request.kind = Kind::OpenFile;
        request.title = title;
        request.text = title;
        request.filter = filter;
        request.fileName = memory.fileName;
        request.filterIndex = memory.filterIndex;
        chosen = hook()(request).fileName;
    } else {
        QFileDialog dialog(parent, title);
        dialog.setFileMode(QFileDialog::ExistingFile);
        chosen = runFileDialog(dialog, filter, &memory.filterIndex, memory.fileName);
    }
    if (!chosen.isEmpty())
        memory.fileName = chosen;
    return chosen;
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
    QFileDialog dialog(parent, title, options.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    return runFileDialog(dialog, filter, options.filterIndex, fileName);
}

}
