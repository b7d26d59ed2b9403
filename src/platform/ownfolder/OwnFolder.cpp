#include "platform/ownfolder/OwnFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// The path's folders, "." steps and repeated '/' left out and ".." taken as the step back it
// names in the text.
std::vector<std::string> steps(const std::string& path)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < path.size()) {
        const size_t end = path.find('/', i);
        const std::string p = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? path.size() : end + 1;
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::string join(const std::vector<std::string>& p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "/" + p[i];
    return out.empty() ? "/" : out;
}

std::string linkTarget(int dir, const std::string& name)
{
    char buf[4096];
    const ssize_t n = ::readlinkat(dir, name.c_str(), buf, sizeof buf - 1);
    std::string out;
    for (ssize_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(buf[i]) >= 0x20 && buf[i] != 0x7f) out += buf[i];
    return out;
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

// The folder `name` in `dir`, made 0700 when missing, opened with `flags` (a link followed only
// when `follow`); -1 with errno when it cannot be.
int openFolder(int dir, const std::string& name, int flags, bool follow)
{
    const int how = flags | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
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
        r.target = linkTarget(dir, name);
        return r;
    }
    if (!S_ISDIR(st.st_mode)) return refusal(above ? Refusal::Kind::AboveNotFolder : Refusal::Kind::OwnNotFolder, path, st);
    return cannotMake(path, dirPath, dir);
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
    const std::vector<std::string> c = steps(home), f = steps(path);
    if (path.empty() || path[0] != '/' || f.empty()) {
        out.refusal.kind = home.empty() ? Refusal::Kind::NoHome : Refusal::Kind::CannotMake;
        out.refusal.path = path;
        return out;
    }
    // The steps the home and the folder share lead to the folder the way starts from, or above it.
    size_t k = 0;
    while (k < c.size() && k < f.size() && c[k] == f[k]) ++k;
    const bool underHome = !home.empty() && k == c.size() && k < f.size();
    if (k >= f.size()) k = f.size() - 1;
    const std::string shared = join(f, k);
    Descriptor dir(::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // A home not made yet is made as `mkdir -p` makes it, closed to others.
    if (!dir.valid() && errno == ENOENT) {
        for (size_t i = 1; i <= k; ++i)
            if (::mkdir(join(f, i).c_str(), 0700) != 0 && errno != EEXIST) break;
        dir.reset(::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    struct stat st = {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0) {
        out.refusal = cannotMake(path, shared, -1);
        return out;
    }
    if (const Refusal::Kind kind = judgeAbove(st); underHome && kind != Refusal::Kind::None) {
        out.refusal = refusal(kind, shared, st);
        return out;
    }
    // Down the way: the first folder not the home's as the system finds it, the rest never through
    // a link; each checked before anything is made in it.
    for (size_t i = k; i + 1 < f.size(); ++i) {
        const std::string here = join(f, i + 1);
        Descriptor next(openFolder(dir.get(), f[i], O_PATH, !underHome && i == k));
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
    Descriptor own(openFolder(dir.get(), f.back(), O_RDONLY, false));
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
