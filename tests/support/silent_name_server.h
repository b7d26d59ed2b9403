#pragma once
// testsupport::withSilentNameServer: runs a step in a forked copy of this test process that has a
// mount and a network namespace of its own. There /etc/resolv.conf names 127.0.0.1 alone, with
// the resolver's longest waits, and a name server on 127.0.0.1:53 takes every query and answers
// none until the step releases it (or a generous while has passed, so a step that waits on it ends
// all the same): a name server that does not answer, as the machine's resolver meets it. Once
// released it answers at once: that no name exists, or, when told, every name at one address. The
// machine's hosts file and name service switch are the same in there. Nothing leaves the machine:
// the namespace's network is its own loopback. It needs root (the namespaces and the mount); the
// run says so, and why, when it cannot be made.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <cerrno>
#include <csignal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The name server of the copy, on its own thread: it keeps every query it gets unanswered until
// released, then answers each one kept and each one after it: that the name does not exist, or,
// from answerAt() on, that every name is at the address given.
class SilentNameServer {
public:
    explicit SilentNameServer(int fd) : fd_(fd)
    {
        if (::pipe2(release_, O_CLOEXEC) == 0) server_ = std::thread([this] { serve(); });
    }
    ~SilentNameServer()
    {
        stop_ = true;
        release();
        if (server_.joinable()) server_.join();
        for (int fd : release_) ::close(fd);
    }
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    // The queries it got, and whether it has answered any yet.
    int queries() const { return queries_; }
    bool answered() const { return answered_; }
    // From now on it answers.
    void release()
    {
        const char c = 0;
        while (::write(release_[1], &c, 1) < 0 && errno == EINTR) {
        }
    }
    // What it answers once released: every name at the IPv4 address `ipv4` (in the machine's
    // byte order; a name has no IPv6 address), or, with 0, that no name exists.
    void answerAt(quint32 ipv4) { address_ = ipv4; }

private:
    struct Query {
        std::vector<char> bytes;
        sockaddr_storage from{};
        socklen_t size = 0;
    };

    void serve()
    {
        std::vector<Query> kept;
        bool released = false;
        // A step that waits on it ends all the same.
        const QDeadlineTimer giveUp(60000);
        while (!stop_) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {release_[0], POLLIN, 0}};
            const int r = ::poll(p, 2, released ? -1 : int(std::max<qint64>(giveUp.remainingTime(), 0)));
            if (r < 0 && errno != EINTR) break;
            char c;
            const bool asked = p[1].revents && ::read(release_[0], &c, 1) == 1;
            if (!released && (asked || giveUp.hasExpired())) {
                released = true;
                for (const Query& q : kept) answer(q);
                kept.clear();
            }
            if (!(p[0].revents & POLLIN)) continue;
            Query q;
            q.bytes.resize(4096);
            q.size = sizeof q.from;
            const ssize_t n = ::recvfrom(fd_, q.bytes.data(), q.bytes.size(), 0, reinterpret_cast<sockaddr*>(&q.from), &q.size);
            if (n < 12) continue;
            q.bytes.resize(size_t(n));
            ++queries_;
            if (released) answer(q);
            else kept.push_back(std::move(q));
        }
    }

    // The query's header and question back, as an answer that the name does not exist, or, with an
    // address to give, that the name is there: an address query gets that address, any other none.
    void answer(const Query& q)
    {
        size_t end = 12;
        while (end < q.bytes.size() && q.bytes[end] != 0) end += 1 + size_t(quint8(q.bytes[end]));
        end += 1 + 4;  // the name's last byte, its type and class
        if (end > q.bytes.size()) return;
        std::vector<char> a(q.bytes.begin(), q.bytes.begin() + std::ptrdiff_t(end));
        const quint32 at = address_;
        a[2] = char(0x80 | 0x04 | (a[2] & 0x79));  // an answer, with authority; the opcode and recursion asked kept
        a[3] = char(0x80 | (at ? 0 : 3));           // recursion available; the name is there, or no such name
        std::memset(a.data() + 4, 0, 8);
        a[5] = 1;  // one question
        const bool addressAsked = a[end - 4] == 0 && a[end - 3] == 1 && a[end - 2] == 0 && a[end - 1] == 1;  // A, IN
        if (at && addressAsked) {
            a[7] = 1;  // and one answer: the question's name (by its place), A, IN, kept 0 s, 4 bytes of address
            const char record[] = {char(0xC0), 12, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4,
                                   char(at >> 24), char(at >> 16), char(at >> 8), char(at)};
            a.insert(a.end(), record, record + sizeof record);
        }
        answered_ = true;
        ::sendto(fd_, a.data(), a.size(), 0, reinterpret_cast<const sockaddr*>(&q.from), q.size);
    }

    int fd_;
    int release_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<int> queries_{0};
    std::atomic<bool> answered_{false};
    std::atomic<quint32> address_{0};
    std::thread server_;
};

template <class Report>
struct SilentNameServerRun {
    std::string cannot;  // why the copy could not be set up ("" when it was)
    bool ended = false;  // the copy handed over its report and ended
    Report report{};
};

// Runs `step` in the copy (see above) and hands back what it reports. `folder` is a folder of the
// test's own for the resolver's file.
template <class Report>
SilentNameServerRun<Report> withSilentNameServer(const QString& folder, const std::function<Report(SilentNameServer&)>& step)
{
    static_assert(std::is_trivially_copyable_v<Report>);
    SilentNameServerRun<Report> run;
    if (::geteuid() != 0) {
        run.cannot = "needs root, for a mount and a network namespace of its own";
        return run;
    }
    // The resolver's longest waits: 30 s for each of 5 tries.
    const QByteArray resolvConf = QFile::encodeName(folder + "/resolv.conf");
    {
        QFile f(QFile::decodeName(resolvConf));
        if (!f.open(QIODevice::WriteOnly) || f.write("nameserver 127.0.0.1\noptions timeout:30 attempts:5\n") <= 0) {
            run.cannot = "cannot write " + resolvConf.toStdString();
            return run;
        }
    }
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        run.cannot = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        run.cannot = std::string("fork: ") + std::strerror(errno);
        return run;
    }
    if (child == 0) {
        ::close(out[0]);
        const auto say = [&](char kind, const void* data, size_t size) {
            ::write(out[1], &kind, 1);
            ::write(out[1], data, size);
            ::_exit(0);
        };
        const auto cannot = [&](const char* what) {
            const std::string why = std::string(what) + ": " + std::strerror(errno);
            say('n', why.data(), why.size());
        };
        if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) cannot("unshare");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) cannot("mount --make-rprivate /");
        if (::mount(resolvConf.constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
            cannot("mount --bind over /etc/resolv.conf");
        // The namespace's loopback, up.
        const int ctl = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq lo{};
        std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
        if (ctl < 0 || ::ioctl(ctl, SIOCGIFFLAGS, &lo) != 0) cannot("the loopback's flags");
        lo.ifr_flags = short(lo.ifr_flags | IFF_UP);
        if (::ioctl(ctl, SIOCSIFFLAGS, &lo) != 0) cannot("the loopback up");
        ::close(ctl);
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(53);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) cannot("127.0.0.1:53");
        Report report;
        {
            SilentNameServer server(fd);
            report = step(server);
        }
        say('r', &report, sizeof report);
    }
    ::close(out[1]);
    // The copy ends within the step's own bounds; past a generous while it is ended.
    QByteArray got;
    const QDeadlineTimer deadline(300000);
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int r = ::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buf, n);
    }
    ::close(out[0]);
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got.startsWith('n')) {
        run.cannot = got.mid(1).toStdString();
    } else if (got.startsWith('r') && size_t(got.size()) == 1 + sizeof(Report)) {
        run.ended = true;
        std::memcpy(&run.report, got.constData() + 1, sizeof(Report));
    }
    return run;
}

}  // namespace testsupport
