/*
 * Provides the base fixture for tests that send requests through HttpTransport while controlling
 * the clock and the proxy choice. A request is either started and then driven step by step, or
 * exchanged in one call that waits for the response.
 */
#pragma once

#include "core/http/api_exception.h"
#include "core/http/http_transport.h"
#include "core/http/proxy_resolver.h"
#include "event_loop.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace quorlan::test {

// A transport on fake time whose proxy answers come from the test.
class TransportTest : public testing::Test {
protected:
    using Result = std::shared_ptr<Completion<TransportResponse>>;

    // Returns before the request is finished, so the test can advance the clock or settle a lookup
    // in between.
    Result start(TransportRequest request) { return observe(transport->send(std::move(request))); }

    static bool settle(const Result &result) {
        return qn::test::drainUntil([&] { return result->isSettled(); });
    }

    TransportResponse exchange(TransportRequest request) {
        return qn::test::await(transport->send(std::move(request)));
    }

    // The NetworkError a settled result failed with; none when it did not.
    static std::optional<NetworkError> failureOf(const Result &result) {
        try {
            result->outcome().get();
        } catch (const NetworkError &error) {
            return error;
        }
        return std::nullopt;
    }

    static TransportRequest request(QByteArray method, QUrl uri) {
        TransportRequest out;
        out.method = std::move(method);
        out.uri = std::move(uri);
        out.timeout = std::chrono::seconds{25};
        return out;
    }

    FakeTime time;
    std::string syncAnswer = "DIRECT";
    ProxyResolver::AsyncLookup asyncLookup;
    // The transport works with *resolver, so it is declared after it: members are destroyed in
    // reverse order and the transport goes first.
    std::unique_ptr<ProxyResolver> resolver;
    std::unique_ptr<HttpTransport> transport;

    void SetUp() override { makeTransport(); }

    // asyncLookup is handed over here, so a test that sets it must call this again. syncAnswer is
    // read at each lookup and can change without a rebuild. The old transport is reset first
    // because it still refers to the resolver about to be replaced.
    void makeTransport() {
        transport.reset();
        resolver = std::make_unique<ProxyResolver>(
            [this](const std::string &) { return syncAnswer; }, asyncLookup, time, time);
        transport = std::make_unique<HttpTransport>(ApiConfig::fromSetting("http://127.0.0.1"),
                                                    *resolver, time);
    }
};

} // namespace quorlan::test
