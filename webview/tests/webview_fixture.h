/*
 * Runs a browser page inside a test and turns what it does into plain data the test can wait on.
 * SetUp builds a temporary folder, a host and one view, then hooks callbacks that append to lists
 * or overwrite strings. A test writes its page, loads it and lets the Qt event loop run until the
 * recorded data meets a condition. Files must be on disk before the page that asks for them is
 * loaded.
 */
#pragma once

#include "webview.h"
#include "webview_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::webview::browser_test {

constexpr int kBrowserLimitMs = 20000;

struct Blocked {
    std::string what;
    std::string url;
};

// A browser with one island view over a temporary island folder; every
// callback is recorded.
class WebviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir root(root_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("island")));
        write(QStringLiteral("secret.txt"), "secret");
        // The link's name lies inside the island folder but its target lies outside, so a check of
        // the path text alone would let leak.txt through.
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")),
                                root.filePath(QStringLiteral("island/leak.txt"))));
        write(QStringLiteral("island/data.json"), R"({"ok":true})");
        platform_.emplace(root.filePath(QStringLiteral("island")));
        host_ = WebviewHost::create(*platform_, root.filePath(QStringLiteral("profile")),
                                    std::nullopt, std::nullopt);
        ASSERT_NE(host_, nullptr);
        host_->createWebview(
            [this](std::unique_ptr<Webview> view, std::unique_ptr<WebviewCreationError> error) {
                EXPECT_EQ(error, nullptr);
                view_ = std::move(view);
            });
        // No event loop turn comes in between, so the creation callback has to run before
        // createWebview returns.
        ASSERT_NE(view_, nullptr);
        WebviewCallbacks &callbacks = view_->callbacks();
        callbacks.onWebMessageReceived = [this](const std::string &json) {
            messages_.push_back(json);
        };
        // The view in what may not outlive the call, so its text is copied.
        callbacks.onBlocked = [this](std::string_view what, const std::string &url) {
            blocked_.push_back({std::string(what), url});
        };
        // States and errors share one list as text, which keeps their relative order comparable.
        callbacks.onLoadingStateChanged = [this](WebviewLoadingState state) {
            events_.push_back("state " + std::to_string(static_cast<int>(state)));
        };
        callbacks.onLoadError = [this](std::int32_t status) {
            events_.push_back("error " + std::to_string(status));
        };
        callbacks.onUrlChanged = [this](const std::string &url) { url_ = url; };
        callbacks.onDocumentTitleChanged = [this](const std::string &title) { title_ = title; };
    }

    // The view goes before the host that created it. Left to the destructor, the records declared
    // after view_ would die first while its callbacks still point at them.
    void TearDown() override {
        view_.reset();
        host_.reset();
    }

    void write(const QString &relative, const QByteArray &content) {
        QFile file(QDir(root_.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The script runs in the head, before the body exists, so code that needs document.body must
    // wait for the load event.
    void writePage(const QString &name, const QByteArray &script) {
        write(QStringLiteral("island/") + name,
              "<!doctype html><html><head><meta charset=\"utf-8\"><title>Island</title>"
              "<script>" +
                  script + "</script></head><body><p>island</p></body></html>");
    }

    void load(const QString &name) {
        view_->surface()->page()->load(
            QUrl(QStringLiteral("quorlan-island://island.quorlan/") + name));
    }

    // The messages as parsed JSON, once count of them have arrived.
    std::vector<nlohmann::json> waitForMessages(std::size_t count) {
        // A timeout is recorded without ending the test, and more than count messages may come
        // back, so callers check the size before indexing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return messages_.size() >= count; }, kBrowserLimitMs))
            << "messages: " << messages_.size();
        std::vector<nlohmann::json> parsed;
        for (const std::string &message : messages_)
            parsed.push_back(nlohmann::json::parse(message));
        return parsed;
    }

    bool wasBlocked(const std::string &what, const std::string &urlStart) const {
        for (const Blocked &entry : blocked_) {
            if (entry.what == what && entry.url.starts_with(urlStart))
                return true;
        }
        return false;
    }

    // Every blocked report, one a line, for failure messages.
    std::string reports() const {
        std::string text;
        for (const Blocked &entry : blocked_)
            text += entry.what + " " + entry.url + "\n";
        return text;
    }

    QTemporaryDir root_;
    std::optional<WebviewPlatform> platform_;
    std::unique_ptr<WebviewHost> host_;
    std::unique_ptr<Webview> view_;
    std::vector<std::string> messages_;
    std::vector<Blocked> blocked_;
    std::vector<std::string> events_;
    std::string url_;
    std::string title_;
};

} // namespace quorlan::webview::browser_test
