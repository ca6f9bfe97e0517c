/*
 * Answers an island host's requests to its browser view from fields that the test sets. Most
 * requests are noted in calls and messages in posted, each in the order made and before a failure
 * is thrown, so a failed load still shows up. QCoro tasks start running when called, so the note
 * is there even before the caller awaits. In the other direction, say() and fail() emit the
 * signals the host listens to.
 */
#pragma once

#include "core/async/completion.h"
#include "island/island_webview.h"

#include <QLabel>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan::island::test {

// A browser view without a browser: records what the host asks of it, can
// be told to fail or to hold its initialisation, and lets the test play the
// page (texts, process failures, refusals, load errors).
class FakeIslandWebview final : public IslandWebview {
public:
    QCoro::Task<> initialize() override {
        calls.push_back("initialize");
        if (holdInitialize) {
            // The local copy keeps the completion alive while this coroutine waits on it, even if
            // the test clears or replaces the field meanwhile.
            const auto held = holdInitialize;
            co_await *held;
        }
        // Read after the wait, so a test can hold the initialisation, set an error and then let it
        // go to see a late failure.
        if (initializeError)
            throw std::runtime_error(*initializeError);
    }
    QCoro::Task<> setAllowedResourceHosts(QStringList hosts) override {
        calls.push_back("hosts " + hosts.join(",").toStdString());
        co_return;
    }
    QCoro::Task<> setVisible(bool visible) override {
        calls.push_back(visible ? "show" : "hide");
        co_return;
    }
    QCoro::Task<> loadUrl(QString url) override {
        calls.push_back("load " + url.toStdString());
        if (loadFailure)
            throw std::runtime_error(*loadFailure);
        co_return;
    }
    QCoro::Task<> post(QString json) override {
        posted.push_back(json.toStdString());
        co_return;
    }
    QCoro::Task<> moveFocus() override {
        calls.push_back("moveFocus");
        co_return;
    }
    QCoro::Task<> reclaimFocus() override {
        calls.push_back("reclaimFocus");
        co_return;
    }
    QCoro::Task<std::optional<QByteArray>> capturePreview() override {
        calls.push_back("capturePreview");
        co_return QByteArray("png");
    }
    QCoro::Task<> dispose() override {
        calls.push_back("dispose");
        disposed = true;
        co_return;
    }
    QWidget *buildView(QWidget *parent) override { return new QLabel("page", parent); }

    void say(const std::string &text) { emit message(QString::fromStdString(text)); }
    void fail(std::int64_t kind) { emit processFailure({kind, 1, -1}); }

    std::vector<std::string> calls;
    std::vector<std::string> posted;
    bool disposed = false;
    std::optional<std::string> initializeError;
    std::optional<std::string> loadFailure;
    std::shared_ptr<Completion<void>> holdInitialize;
};

} // namespace quorlan::island::test
