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
        ASSERT_TRUE(m_root.isValid());
        QDir root(m_root.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("island")));
        write(QStringLiteral("secret.txt"), "secret");
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")),
                                root.filePath(QStringLiteral("island/leak.txt"))));
        write(QStringLiteral("island/data.json"), R"({"ok":true})");
        m_platform.emplace(root.filePath(QStringLiteral("island")));
        m_host = WebviewHost::create(*m_platform, root.filePath(QStringLiteral("profile")),
                                     std::nullopt, std::nullopt);
        ASSERT_NE(m_host, nullptr);
        m_host->createWebview(
            [this](std::unique_ptr<Webview> view, std::unique_ptr<WebviewCreationError> error) {
                EXPECT_EQ(error, nullptr);
                m_view = std::move(view);
            });
        ASSERT_NE(m_view, nullptr);
        WebviewCallbacks &callbacks = m_view->callbacks();
        callbacks.onWebMessageReceived = [this](const std::string &json) {
            m_messages.push_back(json);
        };
        callbacks.onBlocked = [this](std::string_view what, const std::string &url) {
            m_blocked.push_back({std::string(what), url});
        };
        callbacks.onLoadingStateChanged = [this](WebviewLoadingState state) {
            m_events.push_back("state " + std::to_string(static_cast<int>(state)));
        };
        callbacks.onLoadError = [this](std::int32_t status) {
            m_events.push_back("error " + std::to_string(status));
        };
        callbacks.onUrlChanged = [this](const std::string &url) { m_url = url; };
        callbacks.onDocumentTitleChanged = [this](const std::string &title) { m_title = title; };
    }

    void TearDown() override {
        m_view.reset();
        m_host.reset();
    }

    void write(const QString &relative, const QByteArray &content) {
        QFile file(QDir(m_root.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writePage(const QString &name, const QByteArray &script) {
        write(QStringLiteral("island/") + name,
              "<!doctype html><html><head><meta charset=\"utf-8\"><title>Island</title>"
              "<script>" +
                  script + "</script></head><body><p>island</p></body></html>");
    }

    void load(const QString &name) {
        m_view->surface()->page()->load(
            QUrl(QStringLiteral("quorlan-island://island.quorlan/") + name));
    }

    // The messages as parsed JSON, once count of them have arrived.
    std::vector<nlohmann::json> waitForMessages(std::size_t count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_messages.size() >= count; }, kBrowserLimitMs))
            << "messages: " << m_messages.size();
        std::vector<nlohmann::json> parsed;
        for (const std::string &message : m_messages)
            parsed.push_back(nlohmann::json::parse(message));
        return parsed;
    }

    bool wasBlocked(const std::string &what, const std::string &urlStart) const {
        for (const Blocked &entry : m_blocked) {
            if (entry.what == what && entry.url.starts_with(urlStart))
                return true;
        }
        return false;
    }

    // Every blocked report, one a line, for failure messages.
    std::string reports() const {
        std::string text;
        for (const Blocked &entry : m_blocked)
            text += entry.what + " " + entry.url + "\n";
        return text;
    }

    QTemporaryDir m_root;
    std::optional<WebviewPlatform> m_platform;
    std::unique_ptr<WebviewHost> m_host;
    std::unique_ptr<Webview> m_view;
    std::vector<std::string> m_messages;
    std::vector<Blocked> m_blocked;
    std::vector<std::string> m_events;
    std::string m_url;
    std::string m_title;
};

} // namespace quorlan::webview::browser_test
