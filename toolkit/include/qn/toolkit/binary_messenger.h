#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {

using ByteBuffer = std::vector<std::uint8_t>;

// A reply to one message. An empty buffer means that nobody handled the
// message: an encoded envelope is never empty.
using BinaryReply = std::function<void(ByteBuffer reply)>;
using BinaryMessageHandler = std::function<void(ByteBuffer message, BinaryReply reply)>;

// One end of the message link between the host (program and plug-ins) and
// the application. A message sent from one end reaches the handler that the
// other end set for the channel. Messages and replies are delivered later on
// the UI loop, never inside the call that sends them.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;

    virtual void send(const std::string &channel, ByteBuffer message, BinaryReply reply = {}) = 0;

    // Replaces the channel's handler; an empty handler removes it.
    virtual void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) = 0;
};

// The two connected ends. Destroying the link drops every message and reply
// still on its way.
class MessengerLink {
public:
    MessengerLink();
    ~MessengerLink();
    MessengerLink(const MessengerLink &) = delete;
    MessengerLink &operator=(const MessengerLink &) = delete;

    BinaryMessenger &host();
    BinaryMessenger &app();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qn
