#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every message box and file dialog of the program goes through here, with
// the fixed Japanese titles and button texts. Tests install a hook that
// answers instead of the user and sees what would have been shown.
namespace Prompts {

enum class Kind { Information, Confirmation, Plain, Error, OpenFile, SaveFile };
enum class Answer { Yes, No, Ok, Cancel };

struct Request {
    Kind kind = Kind::Plain;
    QString title;
    QString text;          // message, or the dialog's title for file dialogs
    QStringList buttons;   // button captions as shown
    QStringList items;     // informationList(): the lines of its list
    QString filter;        // file dialogs: the filter as given
    QString fileName;      // open dialog: the file name it opens with
    QString defaultExt;    // save dialog
    // Save dialog settings (proxy list commands).
    QString directory;     // initial folder
    bool confirmOverwrite = true;
    int filterIndex = -1;  // file dialogs: the filter selected when the dialog opens
};

struct Reply {
    Answer answer = Answer::Ok;
    QString fileName;      // file dialogs: the chosen file, empty = cancelled
};

using Hook = std::function<Reply(const Request &)>;
void setHook(Hook hook);   // an empty hook restores the real dialogs

// "情報" with the single button "はい(&Y)".
void information(QWidget *parent, const QString &text);
// "情報" with the single button "はい(&Y)" and below the text a list that
// scrolls, one item a line.
void informationList(QWidget *parent, const QString &text, const QStringList &items);
// "情報" with the single button "OK".
void informationOk(QWidget *parent, const QString &text);
// "確認" with "はい(&Y)" and "いいえ(&N)"; true for yes.
bool confirm(QWidget *parent, const QString &text);
// A plain box titled with the application title, one "OK" button.
void plain(QWidget *parent, const QString &text);
// The application's standard error box: stop icon, "OK", application title.
void error(QWidget *parent, const QString &text);

// File dialogs. The filter uses "name|patterns|name|patterns" pairs.
// Both return the chosen file, or an empty text when cancelled.
// What an open dialog kept between uses remembers: the file last chosen,
// shown again on opening, and the filter last selected.
struct OpenMemory {
    QString fileName;
    int filterIndex = 0;
};
QString openFile(QWidget *parent, const QString &title, const QString &filter, OpenMemory &memory);
// Save dialog settings beyond the title, filter and extension (proxy list
// commands). filterIndex, when given, selects that filter on opening and
// receives the one selected on closing, as a dialog kept between uses does.
struct SaveOptions {
    QString directory;           // initial folder; empty: the dialog's choice
    bool confirmOverwrite = true; // ask before replacing an existing file
    int *filterIndex = nullptr;
};
QString saveFile(QWidget *parent, const QString &title, const QString &filter,
                 const QString &defaultExt, const QString &fileName = QString(),
                 const SaveOptions &options = SaveOptions());

}
