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

void Fijar_Reloj(std::function<QDateTime()> r)
{
    reloj() = std::move(r);
}
