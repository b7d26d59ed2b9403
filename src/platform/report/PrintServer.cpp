#include "platform/report/PrintServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <cstring>

namespace report {

namespace {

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

JobState jobState(int job)
{
    JobState s;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) return s;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) s.state = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            const char* r = ippGetString(a, i, nullptr);
            if (r && (std::strcmp(r, "printer-stopped") == 0 || std::strncmp(r, "job-hold-until", 14) == 0))
                s.waiting = true;
        }
    }
    ippDelete(response);
    return s;
}

}  // namespace

QueueState queueState(const QString& queue)
{
    const Name n = split(queue);
    if (n.name.isEmpty()) return QueueState::Missing;
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.name.constData(), n.instance.isEmpty() ? nullptr : n.instance.constData());
    if (!dest) return QueueState::Missing;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const QueueState state = accepting && std::strcmp(accepting, "false") == 0 ? QueueState::NotAccepting
                                                                                : QueueState::Accepting;
    cupsFreeDests(1, dest);
    return state;
}

JobOutcome printPdf(const QString& queue, const QString& pdf, const QString& title, const JobOptions& options)
{
    JobOutcome out;
    const Name n = split(queue);
    if (n.name.isEmpty()) return out;
    int count = 0;
    cups_option_t* list = nullptr;
    for (const auto& o : options) count = cupsAddOption(o.first.constData(), o.second.constData(), count, &list);
    count = cupsAddOption("document-format", CUPS_FORMAT_PDF, count, &list);
    // The job is sent to the queue by its name; an instance only names saved options.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, n.name.constData(), QFile::encodeName(pdf).constData(),
                                   title.toUtf8().constData(), count, list);
    cupsFreeOptions(count, list);
    if (job <= 0) {
        out.kind = serverGone(cupsLastError()) ? JobOutcome::Missing : JobOutcome::Refused;
        return out;
    }
    out.job = job;
    JobState s = jobState(job);
    QElapsedTimer waited;
    waited.start();
    while ((s.state == IPP_JSTATE_PENDING || s.state == IPP_JSTATE_PROCESSING) && !s.waiting &&
           waited.elapsed() < kSettleMs) {
        QThread::msleep(kPollMs);
        s = jobState(job);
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
