/*
 * Serves canned HTTP answers on the loopback address from a thread that the constructor starts and
 * the destructor joins. run() accepts one connection at a time and hands it to answer(), which
 * looks the path up in the table filled by serve(). The test's thread and the server's thread
 * share that table, the hold state and the request log under mutex_, and changed_ carries news
 * both ways. To hold an answer, call holdAfter() before the request is made, then waitUntilHeld(),
 * then release().
 */
#include "feed_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quorlan::native::test {

FeedServer::FeedServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind() picks a free one, and getsockname() writes it back into address
    // for port_.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start the test server");
    port_ = ntohs(address.sin_port);
    // Started last, so that run() finds the sockets, the pipe and port_ already set.
    thread_ = std::thread([this] { run(); });
}

FeedServer::~FeedServer() {
    {
        // Setting the flag under the mutex keeps a held answer from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // poll() in run() has no timeout, so this byte is what ends it; the notify above frees an
    // answer that is being held. join() could block without either.
    [[maybe_unused]] const ssize_t woken = ::write(wake_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string FeedServer::url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FeedServer::serve(const std::string &path, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
}

void FeedServer::holdAfter(const std::string &path, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    hold_ = {path, bytes};
}

void FeedServer::waitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return holding_; });
}

void FeedServer::release() {
    {
        std::lock_guard lock(mutex_);
        // The flag stays set, so a release() that comes before the hold is reached still counts.
        released_ = true;
    }
    changed_.notify_all();
}

std::vector<std::string> FeedServer::requestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
}

void FeedServer::run() {
    for (;;) {
        pollfd waits[] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        // Looked at before the listener, so a shutdown wins over a connection that is waiting.
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

bool FeedServer::sendAll(int connection, std::string_view data) {
    while (!data.empty()) {
        // send() may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error instead of a SIGPIPE that would end the test program.
        const ssize_t sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void FeedServer::answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        // A client that closes before the blank line after its headers gets no answer and leaves
        // no request line.
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    // "GET /a HTTP/1.1" is cut to "/a HTTP/1.1" here and to "/a" on the next line.
    std::string target = line.substr(line.find(' ') + 1);
    target = target.substr(0, target.find(' '));
    if (target.rfind("http://", 0) == 0) // a request sent to a proxy
        target = target.substr(target.find('/', 7));

    std::optional<std::string> body;
    // npos is larger than any body, so a path without a hold goes past the holding branch below.
    std::size_t holdAt = std::string::npos;
    {
        std::lock_guard lock(mutex_);
        requestLines_.push_back(line);
        if (const auto found = bodies_.find(target); found != bodies_.end())
            body = found->second;
        if (hold_ && hold_->first == target)
            holdAt = hold_->second;
    }
    if (!body) {
        sendAll(connection,
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body->size()) +
                             "\r\nConnection: close\r\n\r\n";
    if (!sendAll(connection, head))
        return;
    // With a body of 5 bytes, a hold at 4 sends four and stops, while a hold at 5 sends everything
    // at once.
    if (holdAt < body->size()) {
        if (!sendAll(connection, std::string_view(*body).substr(0, holdAt)))
            return;
        std::unique_lock lock(mutex_);
        holding_ = true;
        changed_.notify_all();
        // The wait gives up the mutex, so the test can still call serve(), release() or
        // requestLines() meanwhile.
        changed_.wait(lock, [&] { return released_ || stopping_; });
        holding_ = false;
        // A hold is used up by one answer; the next request for the path gets its body in one go.
        hold_.reset();
        if (stopping_)
            return;
        lock.unlock();
        sendAll(connection, std::string_view(*body).substr(holdAt));
        return;
    }
    sendAll(connection, *body);
}

} // namespace quorlan::native::test
