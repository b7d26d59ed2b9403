#include "platform/ownfolder/OwnFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace ownfolder {
namespace {

// A descriptor closed when it goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(-1); }
    Descriptor(Descriptor&& o) noexcept : fd_(o.release()) {}
    Descriptor& operator=(Descriptor&& o) noexcept
    {
        reset(o.release());
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The path's folders, repeated '/' left out; false when a part is "." or "..": the system resolves
// those through the links before them, not as the text reads, so the folder the text seems to name
// may not be the one a later use of the path reaches.
bool plainSteps(const std::string& path, std::vector<std::string>& out)
{
    out.clear();
    size_t i = 0;
    while (i < path.size()) {
        const size_t end = path.find('/', i);
        const std::string p = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? path.size() : end + 1;
        if (p.empty()) continue;
        if (p == "." || p == "..") return false;
        out.push_back(p);
    }
    return true;
}

std::string join(const std::vector<std::string>& p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "/" + p[i];
    return out.empty() ? "/" : out;
}

// Where the link `name` in `dir` leads, as it is written ("" for the link opened as `dir` itself,
// O_PATH | O_NOFOLLOW); "" when it is no link.
std::string readLink(int dir, const char* name = "")
{
    char buf[4096];
    const ssize_t n = ::readlinkat(dir, name, buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

Refusal refusal(Refusal::Kind kind, const std::string& path, const struct stat& st)
{
    Refusal r;
    r.kind = kind;
    r.path = path;
    r.owner = st.st_uid;
    r.group = st.st_gid;
    r.mode = st.st_mode & 07777;
    return r;
}

Refusal cannotMake(const std::string& path, const std::string& in, int inFd)
{
    Refusal r;
    r.kind = Refusal::Kind::CannotMake;
    r.path = path;
    r.in = in;
    struct stat st = {};
    if (inFd >= 0 && ::fstat(inFd, &st) == 0) r.owner = st.st_uid;
    return r;
}

// A folder on the way that no other user can change: this user's or root's, not writable by its
// group or by others.
Refusal::Kind judgeAbove(const struct stat& st)
{
    if (!S_ISDIR(st.st_mode)) return Refusal::Kind::AboveNotFolder;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return Refusal::Kind::AboveOtherUser;
    if (st.st_mode & 022) return Refusal::Kind::AboveWritable;
    return Refusal::Kind::None;
}

// The folder `name` in `dir`, made 0700 when missing, opened with `flags`, never through a link;
// -1 with errno when it cannot be.
int openFolder(int dir, const std::string& name, int flags)
{
    const int how = flags | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::openat(dir, name.c_str(), how);
        if (fd >= 0 || errno != ENOENT) return fd;
        if (::mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    }
    return -1;
}

// Why `name` in `dir` could not be opened as a folder.
Refusal whyNot(int dir, const std::string& name, const std::string& path, const std::string& dirPath, bool above)
{
    struct stat st = {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return cannotMake(path, dirPath, dir);
    if (S_ISLNK(st.st_mode)) {
        Refusal r = refusal(above ? Refusal::Kind::AboveLink : Refusal::Kind::OwnLink, path, st);
        r.target = visible(readLink(dir, name.c_str()));
        return r;
    }
    if (!S_ISDIR(st.st_mode)) return refusal(above ? Refusal::Kind::AboveNotFolder : Refusal::Kind::OwnNotFolder, path, st);
    return cannotMake(path, dirPath, dir);
}

// One part of a way still to walk: from the path's text, or from the target of a link on it.
struct Part {
    std::string name;
    bool fromText;
};

// Walks `parts` from the opened folder `start` (shown as `shown`, "" for the root) as the system
// resolves them, one opened name at a time: a link is followed only when it is this user's or
// root's (another user's can lead elsewhere at any moment; it is refused, named with its owner),
// and read from the very link whose owner was checked. A missing folder named by the text is made
// 0700 when `make`. Returns the folder reached (O_PATH), or -1 with `why` set (its kind None when
// the way simply cannot be walked: a missing folder, a file, too many links).
int walk(int start, std::string shown, std::vector<Part> parts, bool make, Refusal& why)
{
    Descriptor dir(::fcntl(start, F_DUPFD_CLOEXEC, 0));
    int links = 0;
    size_t at = 0;
    while (dir.valid() && at < parts.size()) {
        const Part part = parts[at++];
        if (part.name.empty() || part.name == ".") continue;
        if (part.name == "..") {
            dir.reset(::openat(dir.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            shown = shown.substr(0, shown.rfind('/'));
            continue;
        }
        Descriptor next(::openat(dir.get(), part.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid() && errno == ENOENT && make && part.fromText) {
            if (::mkdirat(dir.get(), part.name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
            next.reset(::openat(dir.get(), part.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st = {};
        if (!next.valid() || ::fstat(next.get(), &st) != 0) return -1;
        const std::string here = shown + "/" + part.name;
        if (S_ISLNK(st.st_mode)) {
            const std::string target = readLink(next.get());
            if (st.st_uid != ::geteuid() && st.st_uid != 0) {
                why = refusal(Refusal::Kind::OthersLink, here, st);
                why.target = visible(target);
                return -1;
            }
            if (target.empty() || ++links > 40) return -1;
            // The target's parts take the link's place; from the root when it starts there.
            std::vector<Part> rest;
            size_t i = 0;
            while (i <= target.size()) {
                const size_t end = std::min(target.find('/', i), target.size());
                rest.push_back({target.substr(i, end - i), false});
                i = end + 1;
            }
            rest.insert(rest.end(), parts.begin() + long(at), parts.end());
            parts = std::move(rest);
            at = 0;
            if (target[0] == '/') {
                dir.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                shown.clear();
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return -1;
        dir = std::move(next);
        shown = here;
    }
    return dir.release();
}

// The first `n` folders of the path `f` (its plain steps) walked from the root.
int walkFromRoot(const std::vector<std::string>& f, size_t n, bool make, Refusal& why)
{
    std::vector<Part> parts;
    for (size_t i = 0; i < n; ++i) parts.push_back({f[i], true});
    const Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return root.valid() ? walk(root.get(), "", std::move(parts), make, why) : -1;
}

}  // namespace

std::string home()
{
    const char* env = std::getenv("HOME");
    if (env && env[0] == '/') return env;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? std::string(pw->pw_dir) : std::string();
}

std::string stateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/Vavazera";
    const std::string h = home();
    return h.empty() ? std::string() : h + "/.local/state/Vavazera";
}

std::string machineName()
{
    struct utsname u = {};
    std::string name = ::uname(&u) == 0 ? std::string(u.nodename) : std::string();
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        if (!kept) c = '_';
    }
    return name.empty() ? std::string("equipo") : name;
}

Folder open(const std::string& home, const std::string& path, mode_t closeWhen)
{
    Folder out;
    std::vector<std::string> c, f;
    if (!plainSteps(path, f)) {
        out.refusal.kind = Refusal::Kind::DotParts;
        out.refusal.path = path;
        return out;
    }
    if (path.empty() || path[0] != '/' || f.empty()) {
        out.refusal.kind = home.empty() ? Refusal::Kind::NoHome : Refusal::Kind::CannotMake;
        out.refusal.path = path;
        return out;
    }
    // The steps the home and the folder share lead to the folder the way starts from, or above it
    // (a home with "." or ".." parts shares none).
    const bool homePlain = plainSteps(home, c) && !home.empty();
    size_t k = 0;
    while (homePlain && k < c.size() && k < f.size() && c[k] == f[k]) ++k;
    const bool underHome = homePlain && k == c.size() && k < f.size();
    if (k >= f.size()) k = f.size() - 1;
    const std::string shared = join(f, k);
    // The shared folders as the system finds them, but never through another user's link; a home
    // not made yet is made as `mkdir -p` makes it, closed to others.
    Descriptor dir(walkFromRoot(f, k, true, out.refusal));
    struct stat st = {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0) {
        if (out.refusal.kind == Refusal::Kind::None) out.refusal = cannotMake(path, shared, -1);
        return out;
    }
    if (const Refusal::Kind kind = judgeAbove(st); underHome && kind != Refusal::Kind::None) {
        out.refusal = refusal(kind, shared, st);
        return out;
    }
    // Down the way: the first folder not the home's as the system finds it (but never through
    // another user's link), the rest never through a link; each checked before anything is made
    // in it.
    for (size_t i = k; i + 1 < f.size(); ++i) {
        const std::string here = join(f, i + 1);
        Descriptor next(!underHome && i == k ? walk(dir.get(), join(f, i) == "/" ? "" : join(f, i), {{f[i], true}}, true, out.refusal)
                                             : openFolder(dir.get(), f[i], O_PATH));
        if (out.refusal.kind != Refusal::Kind::None) return out;
        if (!next.valid()) {
            out.refusal = whyNot(dir.get(), f[i], here, join(f, i), true);
            if (out.refusal.kind == Refusal::Kind::CannotMake) out.refusal.path = path;
            return out;
        }
        dir = std::move(next);
        if (::fstat(dir.get(), &st) != 0) {
            out.refusal = cannotMake(path, here, -1);
            return out;
        }
        if (const Refusal::Kind kind = judgeAbove(st); kind != Refusal::Kind::None) {
            out.refusal = refusal(kind, here, st);
            return out;
        }
    }
    Descriptor own(openFolder(dir.get(), f.back(), O_RDONLY));
    if (!own.valid()) {
        out.refusal = whyNot(dir.get(), f.back(), path, join(f, f.size() - 1), false);
        return out;
    }
    if (::fstat(own.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        out.refusal = refusal(Refusal::Kind::OwnNotFolder, path, st);
        return out;
    }
    if (st.st_uid != ::geteuid()) {
        out.refusal = refusal(Refusal::Kind::OwnOtherUser, path, st);
        return out;
    }
    if (st.st_mode & closeWhen & 07777) {
        // Through the opened folder: never a link's target.
        if (::fchmod(own.get(), 0700) != 0) {
            out.refusal = refusal(Refusal::Kind::CannotClose, path, st);
            return out;
        }
        out.closedNow = true;
    }
    out.fd = own.release();
    return out;
}

int reach(const std::string& path)
{
    std::vector<std::string> f;
    if (path.empty() || path[0] != '/' || !plainSteps(path, f) || f.empty()) return -1;
    Refusal why;
    const Descriptor dir(walkFromRoot(f, f.size() - 1, false, why));
    return dir.valid() ? ::openat(dir.get(), f.back().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
}

bool trustedLock(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool takeBackLock(const std::string& path)
{
    struct stat st = {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || trustedLock(st)) return true;
    return ::unlink(path.c_str()) == 0;
}

std::string visible(const std::string& text)
{
    std::string out = text;
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
    return out;
}

std::string userName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw ? pw->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid)
{
    const group* gr = ::getgrgid(gid);
    return gr ? gr->gr_name : std::to_string(gid);
}

std::string permissions(mode_t mode)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%o", unsigned(mode & 07777));
    return buf;
}

}  // namespace ownfolder
