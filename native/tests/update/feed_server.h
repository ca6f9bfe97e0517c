#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorlan::native::test {

// A tiny HTTP/1.1 server on 127.0.0.1 for update tests, one connection at a
// time on its own thread. It answers GETs from a table of paths (404 for the
// rest) and also takes proxy-style requests ("GET http://host/path"). One
// path can be held: its answer stops after some bytes until release().
class FeedServer {
public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer &) = delete;
    FeedServer &operator=(const FeedServer &) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string &path) const;

    void serve(const std::string &path, std::string body);
    void holdAfter(const std::string &path, std::size_t bytes);
    // Blocks until a held answer has sent its first part.
    void waitUntilHeld();
    void release();

    // The request lines received so far, in order.
    std::vector<std::string> requestLines() const;

private:
    void run();
    void answer(int connection);
    bool sendAll(int connection, std::string_view data);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> bodies_;
    std::optional<std::pair<std::string, std::size_t>> hold_;
    bool holding_ = false;
    bool released_ = false;
    bool stopping_ = false;
    std::vector<std::string> requestLines_;

    std::thread thread_;
};

} // namespace quorlan::native::test
