#pragma once
// Answers the dialog seam from a script and records every box, beep and dialog shown, so a test
// drives a window as a person would. A question with no scripted answer fails the test (it is
// answered with its default button so the test goes on); boxes with one button answer themselves.

#include "platform/ui/Dialogs.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

struct Shown {
    enum Kind { Message, Beep, Input, Modal, File, Printer } kind = Message;
    ui::Message message;     // Message
    QString prompt;          // Input
    QString dialogClass;     // Modal: the window's class name
    QString objectName;      // Modal: the window's object name
    ui::FileRequest file;    // File
};

class DialogScript : public ui::Handler {
public:
    DialogScript();            // installs itself
    ~DialogScript() override;  // uninstalls; unused scripted answers fail the test

    DialogScript& answer(int a);                      // the next question (a box with more than OK)
    DialogScript& input(const QString& text);         // the next input box
    DialogScript& modal(std::function<int(QDialog*)> run);  // the next modal window
    DialogScript& file(const QString& path);          // the next file dialog ("" = cancelled)
    DialogScript& printer(bool accept);               // the next printer dialog
    // The next printer dialog, answered by `run` on the printer it sets up (true: accepted).
    DialogScript& printerSetup(std::function<bool(QPrinter*)> run);

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<ui::Message> messages() const;        // the message boxes, in order
    QStringList texts() const;                        // their texts
    int beeps() const;
    // Kinds in order as a compact trace: "beep", "msg:<text>", "input:<prompt>", "modal:<class>",
    // "file:<caption>", "printer".
    QStringList trace() const;
    void clear() { shown_.clear(); }
    bool pending() const { return !steps_.empty(); }

    int message(const ui::Message& m) override;
    void beep() override;
    QString input(const QString& prompt, const QString& title, const QString& value) override;
    int modal(QDialog* dialog) override;
    QString file(const ui::FileRequest& r) override;
    bool printer(QPrinter* printer) override;

private:
    struct Step {
        Shown::Kind kind;
        int answer = 0;
        QString text;
        std::function<int(QDialog*)> run;
        std::function<bool(QPrinter*)> printerRun;
    };
    bool take(Shown::Kind kind, Step& out, const QString& what);
    std::deque<Step> steps_;
    std::vector<Shown> shown_;
    ui::Handler* previous_ = nullptr;
};

}  // namespace testsupport
