// How far a long step on a connection has gone: the bytes it reads from the main file, counted by
// a hook put on that file's methods while the step runs, and the engine's progress callback for
// the stretches where it works without reading.

#include "platform/db/DbInternal.h"

namespace db {

namespace {

constexpr qint64 ReportEveryMs = 100;
constexpr int InstructionsBetweenTicks = 20000;

}  // namespace

// The main file's own methods, with its reads counted; the file points at `methods` while the
// scope lives.
struct ProgressScope::Watched {
    sqlite3_io_methods methods;  // first, so the file's method pointer leads back here
    const sqlite3_io_methods* real = nullptr;
    sqlite3_file* file = nullptr;
    ProgressScope* scope = nullptr;

    static int countedRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
    {
        const auto* w = reinterpret_cast<const Watched*>(f->pMethods);
        const int rc = w->real->xRead(f, buffer, amount, offset);
        w->scope->read(amount);
        return rc;
    }
};

ProgressScope::ProgressScope(sqlite3* db, qint64 expectedBytes, Progress progress)
    : db_(db), progress_(std::move(progress)), expected_(expectedBytes)
{
    if (!progress_ || !db_) return;
    clock_.start();
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods) {
        watched_ = std::make_unique<Watched>();
        watched_->methods = *file->pMethods;
        watched_->methods.xRead = &Watched::countedRead;
        watched_->real = file->pMethods;
        watched_->file = file;
        watched_->scope = this;
        file->pMethods = &watched_->methods;
    }
    sqlite3_progress_handler(
        db_, InstructionsBetweenTicks,
        [](void* self) {
            static_cast<ProgressScope*>(self)->tick();
            return 0;
        },
        this);
    progress_(expected_ > 0 ? 0 : -1);
}

ProgressScope::~ProgressScope()
{
    if (!progress_ || !db_) return;
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (watched_ && watched_->file->pMethods == &watched_->methods) watched_->file->pMethods = watched_->real;
}

void ProgressScope::read(qint64 bytes)
{
    read_ += bytes;
    tick();
}

void ProgressScope::tick()
{
    if (clock_.elapsed() < ReportEveryMs) return;
    clock_.restart();
    progress_(expected_ > 0 ? int(qMin<qint64>(99, read_ * 100 / expected_)) : -1);
}

}  // namespace db
