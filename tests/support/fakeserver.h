// A stand-in for the simulation server on loopback: the client under test
// talks to real UDP sockets, the test scripts the server's side.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Datagram {
    std::string bytes;            // exactly as received, a terminating zero included
    std::uint16_t from_port = 0;  // the sender's port
    int socket = 0;               // 0: the well-known socket, 1: the reply socket

    // The text up to the first zero byte.
    std::string text() const;
};

class FakeServer {
public:
    // Binds the well-known socket, the reply socket and a stranger socket
    // to free ports on 127.0.0.1.
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    std::uint16_t port() const;        // where clients send their init
    std::uint16_t reply_port() const;  // where replies come from, as the real server does

    // The next datagram on either socket, or nothing when the time runs out.
    std::optional<Datagram> receive(std::chrono::milliseconds timeout);
    // The next datagram on one socket (0 or 1); datagrams arriving meanwhile on
    // the other socket are kept for a later receive.
    std::optional<Datagram> receive_on(int socket, std::chrono::milliseconds timeout);
    // Waits for a datagram whose text starts with prefix; others are skipped
    // (they stay in record()).
    std::optional<Datagram> receive_starting(const std::string& prefix,
                                             std::chrono::milliseconds timeout);

    // Sends text to the last client seen, from the reply socket by default,
    // with the terminating zero the server appends.
    void send(const std::string& text, int from_socket = 1, bool with_zero = true);
    // Sends raw bytes to a given client port on 127.0.0.1.
    void send_to(std::uint16_t client_port, const std::string& bytes, int from_socket = 1);
    // Sends from an unrelated third local socket to the last client seen.
    void send_from_stranger(const std::string& text, bool with_zero = true);

    std::uint16_t client_port() const;            // the last sender's port, 0 before any
    const std::vector<Datagram>& record() const;  // every datagram received so far

private:
    std::optional<Datagram> take_pending(int socket);
    std::optional<Datagram> read_one(int socket_index);

    int fds_[3] = {-1, -1, -1};  // well-known, reply, stranger
    std::uint16_t ports_[3] = {0, 0, 0};
    std::uint16_t client_port_ = 0;
    std::vector<Datagram> pending_;
    std::vector<Datagram> record_;
};

// A program under test, run as a child process with its output captured.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workdir = "");
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status, or nothing while the child still runs after timeout.
    // A child ended by a signal reports 128 + the signal number.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    void kill_now();
    // Sends a signal to the child while it runs.
    void signal(int number);
    bool running() const { return pid_ > 0 && !status_; }
    int pid() const { return pid_; }

    std::string out() const;  // standard output so far
    std::string err() const;  // standard error so far

private:
    int pid_ = -1;
    std::optional<int> status_;
    std::string out_path_;
    std::string err_path_;
    std::string capture_dir_;
};

// A fresh folder under the system's temporary directory, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes content to a file in the folder and returns its full path.
    std::string write(const std::string& name, const std::string& content) const;
    // Reads a file of the folder whole ("" when it does not exist).
    std::string read(const std::string& name) const;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testsupport
