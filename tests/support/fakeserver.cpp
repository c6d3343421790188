/*
 * Implements three loopback test helpers: FakeServer, ChildProcess and TempDir. FakeServer owns
 * three UDP sockets; each datagram it reads is stored in record_, and its sender's port becomes
 * client_port_, the address every send uses, so a test must receive from the client before it
 * sends to it. While waiting on one socket, datagrams that arrive on the other are queued in
 * pending_ and handed out before anything new is read. ChildProcess forks, sends the child's
 * standard output and error into files in a folder of its own and runs the program; wait_exit
 * polls waitpid. TempDir makes a mkdtemp folder that is removed with its contents on destruction.
 */
#include "support/fakeserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 lets the system pick a free port; getsockname then reads back the chosen port into port.
int bind_loopback(std::uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        throw std::runtime_error("fake server: socket failed");
    // Room for a client's burst of commands (a coach's 256 team-graphic tiles) while the
    // test reads; the system may grant less.
    const int room = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // The socket is closed before throwing, so a failed bind leaves no descriptor open.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("fake server: bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The port comes back in network byte order and is converted for the caller.
    port = ntohs(addr.sin_port);
    return fd;
}

// A file that cannot be opened leaves nothing to copy, and the result is then an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string Datagram::text() const
{
    // Everything from the first zero byte on is dropped, the terminator that send appends
    // included.
    const auto zero = bytes.find('\0');
    return zero == std::string::npos ? bytes : bytes.substr(0, zero);
}

FakeServer::FakeServer()
{
    // Index 0 is the well-known socket, 1 the reply socket and 2 the stranger socket, matching
    // ports_.
    for (int i = 0; i < 3; ++i)
        fds_[i] = bind_loopback(ports_[i]);
}

FakeServer::~FakeServer()
{
    for (const int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}

std::uint16_t FakeServer::port() const
{
    return ports_[0];
}
std::uint16_t FakeServer::reply_port() const
{
    return ports_[1];
}
std::uint16_t FakeServer::client_port() const
{
    return client_port_;
}
const std::vector<Datagram>& FakeServer::record() const
{
    return record_;
}

// A negative socket takes the oldest queued datagram of either socket, so queued datagrams come
// out in arrival order.
std::optional<Datagram> FakeServer::take_pending(int socket)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (socket < 0 || it->socket == socket) {
            Datagram d = *it;
            pending_.erase(it);
            return d;
        }
    }
    return std::nullopt;
}

std::optional<Datagram> FakeServer::read_one(int socket_index)
{
    // The buffer holds any UDP datagram over IPv4, so a read never truncates.
    char buf[65536];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // MSG_DONTWAIT keeps the read from blocking; with nothing to read it returns nothing instead
    // of waiting.
    const ssize_t n = ::recvfrom(fds_[socket_index], buf, sizeof buf, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return std::nullopt;
    Datagram d;
    d.bytes.assign(buf, static_cast<std::size_t>(n));
    d.from_port = ntohs(from.sin_port);
    d.socket = socket_index;
    // Every datagram read updates the reply address, those later queued or skipped by
    // receive_starting included.
    client_port_ = d.from_port;
    // The record gets each datagram at read time, whether it is returned, queued or skipped.
    record_.push_back(d);
    return d;
}

std::optional<Datagram> FakeServer::receive_on(int socket, std::chrono::milliseconds timeout)
{
    // The queue is checked first, so a datagram kept earlier is never overtaken by a newer one.
    if (auto d = take_pending(socket))
        return d;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Only sockets 0 and 1 are polled; socket 2 is used for sending only.
        pollfd pfd[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The cast truncates toward zero, so a deadline passed by less than a millisecond still
        // gives 0 and one more poll that does not wait; the loop gives up once a full millisecond
        // has passed.
        if (left < 0)
            return std::nullopt;
        const int r = ::poll(pfd, 2, static_cast<int>(left));
        // A poll cut short by a signal is retried with the time left.
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        // With socket set, a datagram for the other socket is queued and the loop goes on; with
        // socket negative the first one read is returned, and a datagram still waiting on the
        // other socket stays in the kernel for the next call.
        for (int i = 0; i < 2; ++i) {
            if (!(pfd[i].revents & POLLIN))
                continue;
            if (auto d = read_one(i)) {
                if (socket < 0 || d->socket == socket)
                    return d;
                pending_.push_back(*d);
            }
        }
    }
}

std::optional<Datagram> FakeServer::receive(std::chrono::milliseconds timeout)
{
    return receive_on(-1, timeout);
}

std::optional<Datagram> FakeServer::receive_starting(const std::string& prefix,
                                                     std::chrono::milliseconds timeout)
{
    // One deadline covers the whole wait, so each skipped datagram shortens the time left for the
    // next receive.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return std::nullopt;
        auto d = receive(left);
        if (!d)
            return std::nullopt;
        // compare gives nonzero when the text is shorter than prefix, so such a datagram is
        // skipped; an empty prefix matches the first datagram.
        if (d->text().compare(0, prefix.size(), prefix) == 0)
            return d;
    }
}

void FakeServer::send_to(std::uint16_t client_port, const std::string& bytes, int from_socket)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is turned into network byte order.
    to.sin_port = htons(client_port);
    ::sendto(fds_[from_socket], bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
             sizeof to);
}

void FakeServer::send(const std::string& text, int from_socket, bool with_zero)
{
    std::string bytes = text;
    if (with_zero)
        bytes.push_back('\0');
    // The target is the last sender seen, 0 before any datagram has been read.
    send_to(client_port_, bytes, from_socket);
}

void FakeServer::send_from_stranger(const std::string& text, bool with_zero)
{
    // Socket 2 has a port of its own, so the client sees a sender that is neither port() nor
    // reply_port().
    send(text, 2, with_zero);
}

// ---------------------------------------------------------------------------

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workdir)
{
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is copied into a
    // writable, zero-terminated buffer.
    const auto base = std::filesystem::temp_directory_path() / "rcchild-XXXXXX";
    std::string pattern = base.string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("child process: mkdtemp failed");
    capture_dir_ = name.data();
    out_path_ = capture_dir_ + "/stdout";
    err_path_ = capture_dir_ + "/stderr";

    // argv is built before the fork; argv[0] is the program path and the array ends with a null
    // pointer as execv needs.
    std::vector<std::string> argv_s;
    argv_s.push_back(program);
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("child process: fork failed");
    if (pid_ == 0) {
        // In the child: both output files are created fresh, and standard input comes from
        // /dev/null so the program never waits on the test's input.
        const int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        // Status 126 means the child could not set up its files or its working folder, 127 that
        // execv returned and the program never ran; _exit skips the parent's exit handlers and
        // stdio buffers copied by the fork.
        if (out < 0 || err < 0 || in < 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!workdir.empty() && ::chdir(workdir.c_str()) != 0)
            ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    kill_now();
    std::error_code ec;
    std::filesystem::remove_all(capture_dir_, ec);
}

void ChildProcess::kill_now()
{
    // A child already waited for or never started is not signalled again.
    if (!running())
        return;
    ::kill(pid_, SIGKILL);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    // The status is recorded as for a death by SIGKILL, matching what wait_exit reports for a
    // signal.
    status_ = 128 + SIGKILL;
}

void ChildProcess::signal(int number)
{
    if (running())
        ::kill(pid_, number);
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds timeout)
{
    // A status once read is returned from memory, so waitpid is never called again for a reaped
    // child.
    if (status_)
        return status_;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // A normal exit gives its code; a death by signal gives 128 + the signal, such as 143
            // for SIGTERM (15); any other change gives -1.
            if (WIFEXITED(st))
                status_ = WEXITSTATUS(st);
            else if (WIFSIGNALED(st))
                status_ = 128 + WTERMSIG(st);
            else
                status_ = -1;
            return status_;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        // The child is polled every 5 ms until it ends or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The file is read at call time, so output of a running child is returned as far as it reached the
// file.
std::string ChildProcess::out() const
{
    return read_file(out_path_);
}
std::string ChildProcess::err() const
{
    return read_file(err_path_);
}

// ---------------------------------------------------------------------------

TempDir::TempDir()
{
    // Same mkdtemp pattern as for the child's capture folder, with the writable copy for the same
    // reason.
    const auto base = std::filesystem::temp_directory_path() / "rctest-XXXXXX";
    std::string pattern = base.string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("temp dir: mkdtemp failed");
    path_ = name.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    const std::string full = file(name);
    // trunc replaces any earlier content of the same name.
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    return full;
}

std::string TempDir::read(const std::string& name) const
{
    return read_file(file(name));
}

}  // namespace testsupport
