/*
 * Connects to the instance socket, checks which user is listening, writes one framed message and
 * waits for a one-byte verdict. forwardToRunningInstance drives this: connecting is retried with a
 * fresh Socket until the waiter's time is up, but once a connection stands the message is sent a
 * single time and the outcome is final. The waiter times the retries alone; awaitAnswer keeps its
 * own deadline on the steady clock.
 */
#include "instance_forwarder.h"

#include "launch_link.h"
#include "peer_credentials.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorlan::runner {

namespace {

constexpr std::chrono::milliseconds kRetryStep{100};
constexpr int kAnswerLimitMs = 5000;

class Socket {
public:
    Socket()
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool connectTo(const Socket &socket, const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero: with Linux's 108-byte sun_path the longest
    // usable path is 107 bytes.
    if (socket.fd() < 0 || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return ::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) ==
           0;
}

void putBigEndian(std::vector<char> &out, std::uint32_t value) {
    // The highest byte goes first: a size of 300 (0x12C) is sent as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

bool sendAll(int fd, const std::vector<char> &bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a peer that
        // has closed into an error return; otherwise SIGPIPE would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool awaitAnswer(int fd) {
    pollfd entry{fd, POLLIN, 0};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerLimitMs);
    for (;;) {
        // Worked out afresh each round, so signals that interrupt poll cannot stretch the total
        // wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A peer that closes without answering gives n == 0, which counts as a refusal just like a
        // 0 byte.
        return n == 1 && answer == 1;
    }
}

} // namespace

SteadyForwardWaiter::SteadyForwardWaiter()
    : start_(std::chrono::steady_clock::now()) {}

std::chrono::milliseconds SteadyForwardWaiter::elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_);
}

void SteadyForwardWaiter::pause(std::chrono::milliseconds step) {
    std::this_thread::sleep_for(step);
}

bool forwardToRunningInstance(const std::string &socketFile, const std::optional<std::string> &link,
                              std::chrono::milliseconds limit, ForwardWaiter &waiter) {
    for (;;) {
        Socket socket;
        if (connectTo(socket, socketFile)) {
            // The link may carry a one-time code: it goes to no other user.
            if (!isSameUserPeer(socket.fd()))
                return false;
            std::vector<char> message;
            const std::uint32_t size = link ? static_cast<std::uint32_t>(link->size()) : 0;
            putBigEndian(message, kLaunchTag);
            putBigEndian(message, size);
            if (link)
                message.insert(message.end(), link->begin(), link->end());
            return sendAll(socket.fd(), message) && awaitAnswer(socket.fd());
        }
        // Tested after an attempt, so even a zero limit tries once. With a limit of 5000 ms, a
        // failure at 4950 ms still pauses and tries again at about 5050 ms.
        if (waiter.elapsed() >= limit)
            return false;
        waiter.pause(kRetryStep);
    }
}

} // namespace quorlan::runner
