#include "platform/report/PrintServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <cstring>

#include <dlfcn.h>

namespace report {

namespace {

// The print server's client library is loaded the first time a queue is asked about, not with the
// program: it brings some twenty libraries of its own (Kerberos, TLS, service discovery) whose
// loading would delay the start's first window. Its functions are reached through this table.
#define VZ_CUPS_FUNCTIONS(X)                                                                      \
    X(ippNewRequest) X(httpAssembleURI) X(ippAddString) X(ippAddStrings) X(cupsUser)               \
    X(cupsDoRequest) X(ippFindAttribute) X(ippGetInteger) X(ippGetCount) X(ippGetString)           \
    X(ippDelete) X(cupsGetNamedDest) X(cupsGetOption) X(cupsFreeDests) X(cupsAddOption)            \
    X(cupsPrintFile2) X(cupsFreeOptions) X(cupsLastError)

struct Cups {
#define VZ_CUPS_POINTER(f) decltype(&::f) f = nullptr;
    VZ_CUPS_FUNCTIONS(VZ_CUPS_POINTER)
#undef VZ_CUPS_POINTER
    bool loaded = false;
};

// The library's functions; null when it cannot be loaded (every queue then counts as missing).
const Cups* cups()
{
    static const Cups table = [] {
        Cups c;
        void* lib = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return c;
        bool all = true;
#define VZ_CUPS_RESOLVE(f)                                                  \
    c.f = reinterpret_cast<decltype(&::f)>(::dlsym(lib, #f));                 \
    all = all && c.f;
        VZ_CUPS_FUNCTIONS(VZ_CUPS_RESOLVE)
#undef VZ_CUPS_RESOLVE
        c.loaded = all;
        return c;
    }();
    return table.loaded ? &table : nullptr;
}

// How long a job just taken is followed: long enough for the server to start it and to cancel or
// abort it when it cannot (no filter for the document, a backend that refuses it), short enough
// not to wait for the paper.
constexpr int kSettleMs = 400;
constexpr int kPollMs = 20;

struct Name {
    QByteArray name;
    QByteArray instance;
};

Name split(const QString& queue)
{
    const qsizetype slash = queue.indexOf(QLatin1Char('/'));
    if (slash < 0) return {queue.toUtf8(), {}};
    return {queue.left(slash).toUtf8(), queue.mid(slash + 1).toUtf8()};
}

bool serverGone(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

struct JobState {
    int state = 0;         // ipp_jstate_t; 0 when the server did not say
    bool waiting = false;  // held by the queue (stopped printer) or by a hold
};

JobState jobState(const Cups& c, int job)
{
    JobState s;
    ipp_t* request = c.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    const QByteArray resource = "/jobs/" + QByteArray::number(job);
    c.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, resource.constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons"};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = c.cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) return s;
    if (ipp_attribute_t* a = c.ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) s.state = c.ippGetInteger(a, 0);
    if (ipp_attribute_t* a = c.ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < c.ippGetCount(a); ++i) {
            const char* r = c.ippGetString(a, i, nullptr);
            if (r && (std::strcmp(r, "printer-stopped") == 0 || std::strncmp(r, "job-hold-until", 14) == 0))
                s.waiting = true;
        }
    }
    c.ippDelete(response);
    return s;
}

}  // namespace

QueueState queueState(const QString& queue)
{
    const Name n = split(queue);
    const Cups* c = cups();
    if (n.name.isEmpty() || !c) return QueueState::Missing;
    cups_dest_t* dest =
        c->cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.name.constData(), n.instance.isEmpty() ? nullptr : n.instance.constData());
    if (!dest) return QueueState::Missing;
    const char* accepting = c->cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const QueueState state = accepting && std::strcmp(accepting, "false") == 0 ? QueueState::NotAccepting
                                                                                : QueueState::Accepting;
    c->cupsFreeDests(1, dest);
    return state;
}

JobOutcome printPdf(const QString& queue, const QString& pdf, const QString& title, const JobOptions& options)
{
    JobOutcome out;
    const Name n = split(queue);
    const Cups* c = cups();
    if (n.name.isEmpty() || !c) return out;
    int count = 0;
    cups_option_t* list = nullptr;
    for (const auto& o : options) count = c->cupsAddOption(o.first.constData(), o.second.constData(), count, &list);
    count = c->cupsAddOption("document-format", CUPS_FORMAT_PDF, count, &list);
    // The job is sent to the queue by its name; an instance only names saved options.
    const int job = c->cupsPrintFile2(CUPS_HTTP_DEFAULT, n.name.constData(), QFile::encodeName(pdf).constData(),
                                      title.toUtf8().constData(), count, list);
    c->cupsFreeOptions(count, list);
    if (job <= 0) {
        out.kind = serverGone(c->cupsLastError()) ? JobOutcome::Missing : JobOutcome::Refused;
        return out;
    }
    out.job = job;
    JobState s = jobState(*c, job);
    QElapsedTimer waited;
    waited.start();
    while ((s.state == IPP_JSTATE_PENDING || s.state == IPP_JSTATE_PROCESSING) && !s.waiting &&
           waited.elapsed() < kSettleMs) {
        QThread::msleep(kPollMs);
        s = jobState(*c, job);
    }
    switch (s.state) {
    case IPP_JSTATE_CANCELED: out.kind = JobOutcome::Cancelled; break;
    case IPP_JSTATE_ABORTED: out.kind = JobOutcome::Aborted; break;
    default: out.kind = JobOutcome::Printed; break;  // taken; a job no longer listed was taken too
    }
    return out;
}

QString describe(QueueState state, const QString& queue)
{
    switch (state) {
    case QueueState::Accepting: return {};
    case QueueState::NotAccepting: return QStringLiteral("La impresora \"%1\" no acepta trabajos").arg(queue);
    case QueueState::Missing: break;
    }
    return QStringLiteral("No se encuentra la impresora \"%1\"").arg(queue);
}

QString describe(const JobOutcome& outcome, const QString& queue)
{
    switch (outcome.kind) {
    case JobOutcome::Printed: return {};
    case JobOutcome::Refused: return QStringLiteral("La impresora \"%1\" rechazó el trabajo").arg(queue);
    case JobOutcome::Cancelled: return QStringLiteral("La impresora \"%1\" canceló el trabajo").arg(queue);
    case JobOutcome::Aborted: return QStringLiteral("La impresora \"%1\" abortó el trabajo").arg(queue);
    case JobOutcome::Missing: break;
    }
    return describe(QueueState::Missing, queue);
}

}  // namespace report
