#pragma once

#include "island/island_kind.h"
#include "island/island_validation.h"
#include "webview_fixture.h"

#include <QDirIterator>
#include <QVariant>
#include <memory>
#include <set>

namespace quorlan::island::pages_test {

using webview::browser_test::kBrowserLimitMs;

// A browser over a copy of the built island folder, acting as the
// application: it posts protocol messages to a page and reads the page's
// messages in order. Every message a page sent must pass the application's
// own validation for its island.
class IslandPageTest : public webview::browser_test::WebviewTest {
protected:
    void SetUp() override {
        WebviewTest::SetUp();
        if (HasFatalFailure())
            return;
        const QDir source(QStringLiteral(QUORLAN_ISLAND_DIR));
        const QDir target(QDir(root_.path()).filePath(QStringLiteral("island")));
        QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = source.relativeFilePath(files.next());
            ASSERT_TRUE(target.mkpath(QFileInfo(relative).path()));
            ASSERT_TRUE(QFile::copy(source.filePath(relative), target.filePath(relative)))
                << relative.toStdString();
            // Copies keep the packages' read-only modes; the folder must go
            // away with the test.
            QFile::setPermissions(target.filePath(relative),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    void TearDown() override {
        for (const std::string &text : messages_) {
            const std::optional<std::string> problem = validateIslandText(kind_, text);
            EXPECT_EQ(problem, std::nullopt) << text;
        }
        WebviewTest::TearDown();
    }

    // Loads the island's page and waits for its "ready".
    void open(IslandKind kind) {
        kind_ = kind;
        load(QString::fromStdString(std::string(islandKindName(kind)) + ".html"));
        const nlohmann::json ready = next("ready");
        EXPECT_EQ(ready["protocol"], 1);
    }

    void post(const nlohmann::json &message) {
        ASSERT_TRUE(view_->postWebMessage(message.dump())) << message.dump();
    }

    // The first message of the type after those already read; the ones
    // skipped stay readable by other types.
    nlohmann::json next(const std::string &type) {
        nlohmann::json found;
        const bool arrived = QTest::qWaitFor(
            [&] {
                for (std::size_t i = 0; i < messages_.size(); ++i) {
                    if (taken_.contains(i))
                        continue;
                    nlohmann::json message = nlohmann::json::parse(messages_[i]);
                    if (message.value("t", "") == type) {
                        taken_.insert(i);
                        found = std::move(message);
                        return true;
                    }
                }
                return false;
            },
            kBrowserLimitMs);
        EXPECT_TRUE(arrived) << "no " << type << " among " << messages_.size()
                             << " messages: " << (messages_.empty() ? "" : messages_.back());
        return found;
    }

    // Every message of the type not read yet, without waiting.
    std::vector<nlohmann::json> remaining(const std::string &type) {
        std::vector<nlohmann::json> found;
        for (std::size_t i = 0; i < messages_.size(); ++i) {
            nlohmann::json message = nlohmann::json::parse(messages_[i]);
            if (!taken_.contains(i) && message.value("t", "") == type) {
                taken_.insert(i);
                found.push_back(std::move(message));
            }
        }
        return found;
    }

    // Runs a script in the page and gives its result.
    QVariant js(const QString &code) {
        auto result = std::make_shared<std::optional<QVariant>>();
        view_->surface()->page()->runJavaScript(
            code, [result](const QVariant &value) { *result = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, kBrowserLimitMs))
            << code.toStdString();
        return result->value_or(QVariant());
    }

    IslandKind kind_ = IslandKind::content;
    std::set<std::size_t> taken_;
};

} // namespace quorlan::island::pages_test
