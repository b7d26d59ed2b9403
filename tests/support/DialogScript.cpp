/*
 * Answers the program's dialogs from a queued script during tests and records each one shown. The
 * constructor installs the object as the ui handler and remembers the one it replaced; the
 * destructor puts that one back. The builder methods append Steps to a queue. Each override first
 * records a Shown entry, then consumes the front step only if its kind matches; otherwise it adds
 * a test failure and returns a fallback. The query methods read back the recorded list.
 */
#include "support/DialogScript.h"

#include <gtest/gtest.h>

namespace testsupport {
namespace {
// Labels a kind in failure messages; "?" is returned only for a value outside the enum.
const char* kindName(Shown::Kind k)
{
    switch (k) {
    case Shown::Message: return "message box";
    case Shown::Beep: return "beep";
    case Shown::Input: return "input box";
    case Shown::Modal: return "modal window";
    case Shown::File: return "file dialog";
    case Shown::Printer: return "printer dialog";
    }
    return "?";
}
// Picks the box's default button from its button set in display order, with defaultButton counted
// from 1 and clamped into range. For example, YesNoCancel with defaultButton 3 gives Cancel, and 0
// or 7 give Yes or Cancel. A button set the switch does not list falls back to Ok.
int defaultAnswer(const ui::Message& m)
{
    static const QList<int> ok{ui::Ok}, okc{ui::Ok, ui::Cancel}, ari{ui::Abort, ui::Retry, ui::Ignore},
        ync{ui::Yes, ui::No, ui::Cancel}, yn{ui::Yes, ui::No}, rc{ui::Retry, ui::Cancel};
    const QList<int>* l = &ok;
    switch (m.buttons) {
    case ui::Buttons::Ok: l = &ok; break;
    case ui::Buttons::OkCancel: l = &okc; break;
    case ui::Buttons::AbortRetryIgnore: l = &ari; break;
    case ui::Buttons::YesNoCancel: l = &ync; break;
    case ui::Buttons::YesNo: l = &yn; break;
    case ui::Buttons::RetryCancel: l = &rc; break;
    }
    return l->value(qBound(1, m.defaultButton, int(l->size())) - 1);
}
}  // namespace

DialogScript::DialogScript() : previous_(&ui::handler()) { ui::setHandler(this); }

DialogScript::~DialogScript()
{
    // If the handler found at construction was this same object, the handler is cleared rather
    // than left pointing at a destroyed object.
    ui::setHandler(previous_ == this ? nullptr : previous_);
    if (!steps_.empty())
        ADD_FAILURE() << steps_.size() << " scripted dialog answer(s) were never used; next: "
                      << kindName(steps_.front().kind);
}

DialogScript& DialogScript::answer(int a) { steps_.push_back({Shown::Message, a, {}, {}}); return *this; }
DialogScript& DialogScript::input(const QString& t) { steps_.push_back({Shown::Input, 0, t, {}}); return *this; }
DialogScript& DialogScript::modal(std::function<int(QDialog*)> run) { steps_.push_back({Shown::Modal, 0, {}, std::move(run)}); return *this; }
DialogScript& DialogScript::file(const QString& p) { steps_.push_back({Shown::File, 0, p, {}}); return *this; }
// Acceptance is stored as answer 1 or 0, and printer() reads it back as answer != 0.
DialogScript& DialogScript::printer(bool accept) { steps_.push_back({Shown::Printer, accept ? 1 : 0, {}, {}}); return *this; }
DialogScript& DialogScript::printerSetup(std::function<bool(QPrinter*)> run)
{
    // Fills the fifth member, printerRun, which printer() prefers over answer.
    steps_.push_back({Shown::Printer, 0, {}, {}, std::move(run)});
    return *this;
}

// Only the front step is examined, so answers must be scripted in the exact order the dialogs
// appear. On a kind mismatch the queue is left untouched, and the step then surfaces in the
// destructor's check.
bool DialogScript::take(Shown::Kind kind, Step& out, const QString& what)
{
    if (!steps_.empty() && steps_.front().kind == kind) {
        out = std::move(steps_.front());
        steps_.pop_front();
        return true;
    }
    return false;
}

int DialogScript::message(const ui::Message& m)
{
    Shown s;
    s.kind = Shown::Message;
    s.message = m;
    shown_.push_back(s);
    // Boxes with only OK are recorded but consume no step, so scripts never list them.
    if (m.buttons == ui::Buttons::Ok) return ui::Ok;  // plain boxes answer themselves
    Step st;
    if (take(Shown::Message, st, m.text)) return st.answer;
    ADD_FAILURE() << "unexpected question box: " << m.text.toStdString();
    // Returning the default button lets the test continue after the failure is reported.
    return defaultAnswer(m);
}

void DialogScript::beep()
{
    Shown s;
    s.kind = Shown::Beep;
    shown_.push_back(s);
}

QString DialogScript::input(const QString& prompt, const QString&, const QString&)
{
    Shown s;
    s.kind = Shown::Input;
    s.prompt = prompt;
    shown_.push_back(s);
    Step st;
    if (take(Shown::Input, st, prompt)) return st.text;
    ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
    return {};
}

int DialogScript::modal(QDialog* dialog)
{
    Shown s;
    s.kind = Shown::Modal;
    // The runtime class name is the dialog's label in failures and in trace().
    s.dialogClass = QString::fromLatin1(dialog->metaObject()->className());
    s.objectName = dialog->objectName();
    shown_.push_back(s);
    Step st;
    // A modal step scripted without a callback rejects the dialog.
    if (take(Shown::Modal, st, s.dialogClass)) return st.run ? st.run(dialog) : QDialog::Rejected;
    ADD_FAILURE() << "unexpected modal window: " << s.dialogClass.toStdString();
    return QDialog::Rejected;
}

QString DialogScript::file(const ui::FileRequest& r)
{
    Shown s;
    s.kind = Shown::File;
    s.file = r;
    shown_.push_back(s);
    Step st;
    if (take(Shown::File, st, r.caption)) return st.text;
    ADD_FAILURE() << "unexpected file dialog: " << r.caption.toStdString();
    return {};
}

bool DialogScript::printer(QPrinter* p)
{
    Shown s;
    s.kind = Shown::Printer;
    shown_.push_back(s);
    Step st;
    // A callback step decides acceptance from the configured printer; otherwise the stored flag
    // decides.
    if (take(Shown::Printer, st, {})) return st.printerRun ? st.printerRun(p) : st.answer != 0;
    ADD_FAILURE() << "unexpected printer dialog";
    return false;
}

std::vector<ui::Message> DialogScript::messages() const
{
    std::vector<ui::Message> v;
    for (const Shown& s : shown_)
        if (s.kind == Shown::Message) v.push_back(s.message);
    return v;
}

QStringList DialogScript::texts() const
{
    QStringList l;
    for (const Shown& s : shown_)
        if (s.kind == Shown::Message) l << s.message.text;
    return l;
}

int DialogScript::beeps() const
{
    int n = 0;
    // The comparison adds 1 for each beep and 0 otherwise.
    for (const Shown& s : shown_) n += s.kind == Shown::Beep;
    return n;
}

// A message "Guardar?" followed by a beep yields "msg:Guardar?", "beep".
QStringList DialogScript::trace() const
{
    QStringList l;
    for (const Shown& s : shown_) {
        switch (s.kind) {
        case Shown::Message: l << "msg:" + s.message.text; break;
        case Shown::Beep: l << "beep"; break;
        case Shown::Input: l << "input:" + s.prompt; break;
        case Shown::Modal: l << "modal:" + s.dialogClass; break;
        case Shown::File: l << "file:" + s.file.caption; break;
        case Shown::Printer: l << "printer"; break;
        }
    }
    return l;
}

}  // namespace testsupport
