#include "base/clock.h"

namespace {

std::function<QDateTime()>& reloj()
{
    static std::function<QDateTime()> r;
    return r;
}

}  // namespace

QDateTime Ahora()
{
    return reloj() ? reloj()() : QDateTime::currentDateTime();
}

QDateTime Ahora_AlSegundo()
{
    if (reloj()) return reloj()();
    // The local time of the second the system's clock is in, kept until that second has passed;
    // the conversion to local time is what costs.
    thread_local qint64 segundo = -1;
    thread_local QDateTime local;
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    if (ahora != segundo) {
        local = QDateTime::fromSecsSinceEpoch(ahora);
        segundo = ahora;
    }
    return local;
}

void Fijar_Reloj(std::function<QDateTime()> r)
{
    reloj() = std::move(r);
}
