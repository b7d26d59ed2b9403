#pragma once
// A person at a VNC viewer of this program's screen, on Qt's VNC platform: a small RFB client on
// a connection of its own to the platform's VNC server (protocol 3.3, 3.7 or 3.8, no security),
// which sends what a viewer sends for a person's keys and clicks: key presses and releases by
// keysym, pointer moves and button changes. The server lives in this process and answers from its
// event loop, so each wait here turns that loop, bounded generously. And a run of this test program
// of its own on that platform.
// Given a password, it connects as a viewer does to a server that asks for one (VNC
// authentication, as the program's screen with no display has it, scripts/vnc-road.sh), on a port
// of the loopback or on a Unix socket, and it reads the screen the server shows.
//
//   testsupport::VncUser user;
//   ASSERT_EQ(user.error(), "");
//   user.click(field->mapToGlobal(field->rect().center()));
//   user.type("URUGUAYA");
//   user.key(testsupport::VncUser::kReturn);

#include "support/files.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QCoreApplication>
#include <QScreen>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

#include <arpa/inet.h>
// The DES of VNC authentication: OpenSSL's plain block call, deprecated in OpenSSL 3 yet present
// (its EVP cipher needs the legacy provider loaded).
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/des.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

class VncUser {
public:
    static constexpr quint32 kReturn = 0xff0d;
    // The keysyms of the keys that type no character (the same on X11).
    static constexpr quint32 kBackSpace = 0xff08;
    static constexpr quint32 kTab = 0xff09;
    static constexpr quint32 kEscape = 0xff1b;
    static constexpr quint32 kHome = 0xff50;
    static constexpr quint32 kLeft = 0xff51;
    static constexpr quint32 kUp = 0xff52;
    static constexpr quint32 kRight = 0xff53;
    static constexpr quint32 kDown = 0xff54;
    static constexpr quint32 kEnd = 0xff57;
    static constexpr quint32 kKeypadEnter = 0xff8d;
    static constexpr quint32 kDelete = 0xffff;
    static constexpr quint32 kF4 = 0xffc1;
    static constexpr quint32 kAlt = 0xffe9;

    // The port of the platform's VNC server: the "port=" of the platform's options
    // (QT_QPA_PLATFORM), 5900 when they name none; with "port=0", the port the server of this
    // process listens on. -1 when the platform is not VNC or no listening port of this process
    // is found.
    static int serverPort()
    {
        const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
        if (QGuiApplication::platformName() != QLatin1String("vnc") || !platform.startsWith(QLatin1String("vnc")))
            return -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(":port=(\\d+)")).match(platform);
        if (!m.hasMatch()) return 5900;
        const int port = m.captured(1).toInt();
        return port != 0 ? port : listeningPort();
    }

    explicit VncUser(int port = serverPort()) : VncUser(port, QByteArray()) {}
    // To a server on this machine's `port` that asks for a password (VNC authentication), with
    // `password` (its first 8 characters are all the check reads); a null one: without a password.
    VncUser(int port, const QByteArray& password) : password_(password)
    {
        if (port <= 0) {
            error_ = "no VNC server of this program to connect to";
            return;
        }
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
            error_ = "cannot connect to port " + std::to_string(port) + ": " + std::strerror(errno);
            return;
        }
        handshake();
    }
    // To a server on the Unix socket `socketPath` (a path of any length), with `password` as above.
    VncUser(const QString& socketPath, const QByteArray& password) : password_(password)
    {
        fd_ = connectUnix(socketPath);
        if (fd_ < 0) {
            error_ = "cannot connect to " + socketPath.toStdString() + ": " + std::strerror(errno);
            return;
        }
        handshake();
    }
    ~VncUser()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    VncUser(const VncUser&) = delete;
    VncUser& operator=(const VncUser&) = delete;

    // A connection to the Unix socket at `path`, or -1 (errno says why). A path too long for a
    // socket's address (107 bytes) is reached through its folder, opened first: the same socket.
    static int connectUnix(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        const qsizetype slash = name.lastIndexOf('/');
        int dir = -1;
        QByteArray target = name;
        if (name.size() >= qsizetype(sizeof(sockaddr_un::sun_path)) && slash > 0) {
            dir = ::open(name.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0) return -1;
            target = "/proc/self/fd/" + QByteArray::number(dir) + name.mid(slash);
        }
        int fd = -1;
        if (target.size() < qsizetype(sizeof(sockaddr_un::sun_path))) {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, target.constData(), size_t(target.size()));
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
                const int why = errno;
                ::close(fd);
                fd = -1;
                errno = why;
            }
        } else {
            errno = ENAMETOOLONG;
        }
        if (dir >= 0) {
            const int why = errno;
            ::close(dir);
            errno = why;
        }
        return fd;
    }

    // "" once connected, else what went wrong.
    const std::string& error() const { return error_; }
    // The screen's size as the server gave it.
    QSize screen() const { return screen_; }

    // Presses and releases the key of `keysym` (a Latin-1 character's code, or one of the above).
    void key(quint32 keysym)
    {
        keyEvent(true, keysym);
        keyEvent(false, keysym);
    }
    // Presses and releases the key of `keysym` while `modifier` (kAlt) is held down.
    void keyWith(quint32 modifier, quint32 keysym)
    {
        keyEvent(true, modifier);
        key(keysym);
        keyEvent(false, modifier);
    }
    // Types `text`, one key per character (letters, digits, blanks).
    void type(const QString& text)
    {
        for (QChar c : text) key(c.unicode());
    }
    // Moves the pointer to `global` (a point of the screen).
    void move(const QPoint& global) { pointer(0, global); }
    // Moves the pointer to `global` and clicks the left button there.
    void click(const QPoint& global)
    {
        pointer(0, global);
        pointer(1, global);
        pointer(0, global);
    }

    // The whole screen as the server shows it now (a null image when it did not answer). Asks for
    // it in raw pixels of 32 bits; the server's other messages on the way are read and dropped.
    QImage frame()
    {
        if (!error_.empty()) return {};
        // SetPixelFormat: 32 bits a pixel, depth 24, little-endian, true colour, 8 bits a channel
        // at shifts 16, 8, 0 (QImage::Format_RGB32 in memory).
        send(bytes({char(0), 0, 0, 0, char(32), char(24), char(0), char(1)}) + be16(255) + be16(255) + be16(255) +
             bytes({char(16), char(8), char(0), 0, 0, 0}));
        // SetEncodings: raw alone.
        send(bytes({char(2), 0}) + be16(1) + be32(0));
        // FramebufferUpdateRequest of the whole screen, not incremental.
        send(bytes({char(3), char(0)}) + be16(0) + be16(0) + be16(quint16(screen_.width())) +
             be16(quint16(screen_.height())));
        QImage image(screen_, QImage::Format_RGB32);
        image.fill(Qt::transparent);
        while (error_.empty()) {
            const QByteArray type = receive(1);
            if (type.isEmpty()) break;
            switch (quint8(type[0])) {
            case 0: {  // FramebufferUpdate: the rectangles, each raw
                const QByteArray head = receive(3);
                const int count = head.size() == 3 ? quint8(head[1]) << 8 | quint8(head[2]) : 0;
                for (int i = 0; i < count && error_.empty(); ++i) {
                    const QByteArray r = receive(12);
                    if (r.size() < 12) break;
                    const int x = quint8(r[0]) << 8 | quint8(r[1]), y = quint8(r[2]) << 8 | quint8(r[3]);
                    const int w = quint8(r[4]) << 8 | quint8(r[5]), h = quint8(r[6]) << 8 | quint8(r[7]);
                    if (u32(r, 8) != 0) {
                        error_ = "the VNC server sent an encoding it was not asked for";
                        break;
                    }
                    const QByteArray pixels = receive(qsizetype(w) * h * 4);
                    for (int row = 0; row < h && pixels.size() == qsizetype(w) * h * 4; ++row)
                        if (y + row < image.height() && x + w <= image.width())
                            std::memcpy(image.scanLine(y + row) + x * 4, pixels.constData() + qsizetype(row) * w * 4,
                                        size_t(w) * 4);
                }
                return error_.empty() ? image : QImage();
            }
            case 1: {  // SetColourMapEntries
                const QByteArray head = receive(5);
                if (head.size() == 5) receive((quint8(head[3]) << 8 | quint8(head[4])) * 6);
                break;
            }
            case 2:  // Bell
                break;
            case 3: {  // ServerCutText
                const QByteArray head = receive(7);
                if (head.size() == 7) receive(u32(head, 3));
                break;
            }
            default:
                error_ = "the VNC server sent a message this client does not read: " + std::to_string(quint8(type[0]));
            }
        }
        return {};
    }

private:
    // VNC authentication's answer: the server's 16-byte challenge enciphered by DES with the
    // password (up to 8 bytes, padded with zeros) as key, each key byte's bits in reverse order, as
    // RFB takes them.
    static QByteArray vncAuthResponse(const QByteArray& challenge, const QByteArray& password)
    {
        DES_cblock key{};
        for (int i = 0; i < 8 && i < password.size(); ++i) {
            quint8 b = quint8(password[i]), r = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (b & (1 << bit)) r |= quint8(0x80 >> bit);
            key[i] = r;
        }
        DES_key_schedule schedule;
        DES_set_key_unchecked(&key, &schedule);
        QByteArray out(16, '\0');
        for (int half = 0; half < 2; ++half) {
            DES_cblock in, res;
            std::memcpy(in, challenge.constData() + half * 8, 8);
            DES_ecb_encrypt(&in, &res, &schedule, DES_ENCRYPT);
            std::memcpy(out.data() + half * 8, res, 8);
        }
        return out;
    }
    // With a password: the answer to the challenge and the server's verdict (3.8 says why it
    // refuses).
    void vncAuthenticate(int ours)
    {
        const QByteArray challenge = receive(16);
        if (!error_.empty()) return;
        send(vncAuthResponse(challenge, password_));
        const QByteArray result = receive(4);
        if (!error_.empty()) {
            error_ = "the VNC server closed the connection after the password";
            return;
        }
        if (u32(result, 0) == 0) return;
        std::string why;
        if (ours == 8) {
            const QByteArray length = receive(4);
            if (length.size() == 4) why = ": " + receive(u32(length, 0)).toStdString();
        }
        error_ = "the VNC server refused the password" + why;
    }

    // The port this process listens on over TCP, read from /proc: the listening sockets whose
    // inode is one of this process's open files.
    static int listeningPort()
    {
        QSet<QByteArray> ours;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFile::symLinkTarget(fds.filePath(fd));
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("socket:\\[(\\d+)\\]")).match(target);
            if (m.hasMatch()) ours.insert(m.captured(1).toLatin1());
        }
        for (const char* table : {"/proc/self/net/tcp6", "/proc/self/net/tcp"}) {
            const QList<QByteArray> lines = readFile(QString::fromLatin1(table)).split('\n');
            for (const QByteArray& line : lines) {
                // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode"; 0A is LISTEN.
                const QList<QByteArray> f = line.simplified().split(' ');
                if (f.size() < 10 || f[3] != "0A" || !ours.contains(f[9])) continue;
                return f[1].mid(f[1].lastIndexOf(':') + 1).toInt(nullptr, 16);
            }
        }
        return -1;
    }

    bool send(const QByteArray& data)
    {
        if (!error_.empty()) return false;
        for (qsizetype done = 0; done < data.size();) {
            const ssize_t n = ::send(fd_, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = std::string("the VNC server closed the connection: ") + std::strerror(errno);
                return false;
            }
            done += n;
        }
        return true;
    }
    // `n` bytes from the server, the event loop turning meanwhile (the server answers from it).
    QByteArray receive(qsizetype n)
    {
        QByteArray out;
        if (!error_.empty()) return out;
        const QDeadlineTimer deadline(60000);
        while (out.size() < n && !deadline.hasExpired()) {
            char buf[256];
            const ssize_t got = ::recv(fd_, buf, size_t(qMin<qsizetype>(n - out.size(), sizeof buf)), MSG_DONTWAIT);
            if (got > 0) out.append(buf, got);
            else if (got == 0) break;
            else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) QTest::qWait(10);
            else break;
        }
        if (out.size() < n) error_ = "the VNC server did not answer";
        return out;
    }
    static quint32 u32(const QByteArray& b, int at)
    {
        return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
               quint32(quint8(b[at + 3]));
    }
    static QByteArray bytes(std::initializer_list<char> b) { return QByteArray(b.begin(), qsizetype(b.size())); }
    static QByteArray be16(quint16 v) { return bytes({char(v >> 8), char(v & 0xff)}); }
    static QByteArray be32(quint32 v) { return be16(quint16(v >> 16)) + be16(quint16(v & 0xffff)); }

    void handshake()
    {
        const QByteArray version = receive(12);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^RFB (\\d{3})\\.(\\d{3})\\n$")).match(QString::fromLatin1(version));
        if (!m.hasMatch()) {
            if (error_.empty()) error_ = "not an RFB server: " + version.toStdString();
            return;
        }
        // The server's version up to 3.8, the last this client speaks.
        const int minor = m.captured(1).toInt() > 3 ? 8 : qMin(m.captured(2).toInt(), 8);
        const int ours = minor >= 8 ? 8 : minor >= 7 ? 7 : 3;
        send(QByteArray("RFB 003.00") + char('0' + ours) + '\n');
        if (ours == 3) {
            // The server names the one security type.
            const quint32 type = u32(receive(4), 0);
            if (type == 2 && !password_.isNull()) vncAuthenticate(ours);
            else if (type != 1) error_ = "the VNC server asks for a password";
        } else {
            const QByteArray count = receive(1);
            const QByteArray types = count.isEmpty() ? QByteArray() : receive(quint8(count[0]));
            if (!password_.isNull()) {
                if (!types.contains(char(2))) {
                    if (error_.empty()) error_ = "the VNC server offers no VNC authentication";
                    return;
                }
                send(QByteArray(1, char(2)));
                vncAuthenticate(ours);
            } else if (!types.contains(char(1))) {
                if (error_.empty()) error_ = "the VNC server offers no connection without a password";
                return;
            } else {
                send(QByteArray(1, char(1)));
                if (ours == 8 && u32(receive(4), 0) != 0) error_ = "the VNC server refused the connection";
            }
        }
        // ClientInit (shared), then ServerInit: size, pixel format, name.
        send(QByteArray(1, char(1)));
        const QByteArray init = receive(24);
        if (!error_.empty()) return;
        screen_ = QSize(quint8(init[0]) << 8 | quint8(init[1]), quint8(init[2]) << 8 | quint8(init[3]));
        receive(u32(init, 20));
    }
    void keyEvent(bool down, quint32 keysym) { send(bytes({char(4), char(down ? 1 : 0), 0, 0}) + be32(keysym)); }
    void pointer(int buttons, const QPoint& global)
    {
        const QPoint p = global - topLeft();
        send(bytes({char(5), char(buttons)}) + be16(quint16(p.x())) + be16(quint16(p.y())));
    }
    // The screen's corner in global coordinates: the server's points are the screen's.
    static QPoint topLeft()
    {
        const QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry().topLeft() : QPoint();
    }

    int fd_ = -1;
    // Null: a connection without a password.
    QByteArray password_;
    std::string error_;
    QSize screen_;
};

// This test program once more, with `filter` for its tests, on Qt's VNC platform (a 1280x800
// screen, the server on any free port): whether it ended within a generous while, its exit code
// (-1 when it crashed or did not end) and its output.
struct VncRun {
    bool ended = false;
    int exitCode = -1;
    QString output;
};
inline VncRun runOnVnc(const QString& filter)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1280x800:port=0"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    VncRun r;
    r.ended = p.waitForStarted() && p.waitForFinished(280000);
    if (r.ended && p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

}  // namespace testsupport
