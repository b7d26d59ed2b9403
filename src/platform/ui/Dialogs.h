#pragma once
// The one seam for every message box, question, input box, beep, modal window and file or
// printer dialog. The program shows real Qt dialogs; a test installs a Handler that answers them
// from a script and records what was shown.

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QFileDialog;
class QMessageBox;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace ui {

// Answers: the number of the button pressed (stored and compared as these numbers).
enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Icon { None, Critical, Question, Warning, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// The title a box shows when its call names none.
inline const QString kAppTitle = QStringLiteral("RV 42");

struct Message {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultButton = 1;  // 1, 2 or 3: which of the buttons is the default
    QString title;          // as shown (kAppTitle when the call named none)
};

struct FileRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QString caption;
    QString directory;
    QString filter;
};

// What shows dialogs. The default one shows Qt dialogs; tests install their own.
class Handler {
public:
    virtual ~Handler() = default;
    virtual int message(const Message& m) = 0;
    virtual void beep() = 0;
    // Returns the text entered, or an empty text on Cancel (callers cannot tell the two apart).
    virtual QString input(const QString& prompt, const QString& title, const QString& value) = 0;
    // Runs a window modally; returns its result code.
    virtual int modal(QDialog* dialog) = 0;
    // Returns the chosen path, or "" when cancelled.
    virtual QString file(const FileRequest& r) = 0;
    // The printer set-up dialog: true when accepted.
    virtual bool printer(QPrinter* printer) = 0;
};

// Installs a handler (nullptr gives back the default). The caller keeps ownership.
void setHandler(Handler* h);
Handler& handler();

// The box the default handler shows for `m`, not yet shown: its buttons in Spanish, its default
// and escape buttons set, each written line of its text kept on one line up to 90 % of the
// screen's width once shown, and placed as runModal places a window. The caller owns it.
QMessageBox* createMessageBox(const Message& m, QWidget* parent = nullptr);

// The printer set-up the default handler shows, not yet shown: Qt's print dialog, standing centred
// on `parent` as a box does, whose output file box holds its whole path, also after the path
// changes (the dialog widens up to the screen's width). When the printer has no file of its own
// the box offers the suggested file (setPrintFileSuggestion) rather than the current folder. The
// caller owns it.
QPrintDialog* createPrintDialog(QPrinter* printer, QWidget* parent = nullptr);
// The file dialog the default handler shows for `r`, not yet shown: Qt's own (not the desktop's),
// standing centred on `parent` as a box does, its "look in" list as wide as the folder it shows
// (the dialog widens up to the screen's width; a wider folder is shortened in the middle, its
// whole path in the list's tool tip). The caller owns it.
QFileDialog* createFileDialog(const FileRequest& r, QWidget* parent = nullptr);
// The file the printer set-up offers for printing to a file when the printer names none ("" for
// Qt's own choice).
void setPrintFileSuggestion(const QString& path);

// Message box. Returns the Answer of the button pressed.
int msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
           int defaultButton = 1, const QString& title = QString());
void beep();
QString inputBox(const QString& prompt, const QString& title = QString(), const QString& value = QString());
// Runs a window modally. Each time it shows, before it is drawn, it stands centred on its owner
// (its parent, else the main window): on the main window's active child, else on the main
// window's area, inside that area when it fits there, always wholly on the owner's screen.
int runModal(QDialog* dialog);
// The file and printer dialogs. The default handler opens them over the window they belong to:
// the window that runs modally, else the active window, else the dialogs' parent.
QString openFileName(const QString& caption, const QString& directory = QString(), const QString& filter = QString());
QString saveFileName(const QString& caption, const QString& directory = QString(), const QString& filter = QString());
QString folderName(const QString& caption, const QString& directory = QString());
bool printerSetup(QPrinter* printer);

// The parent the real dialogs use (the main window once it exists).
void setDialogParent(QWidget* w);

}  // namespace ui
