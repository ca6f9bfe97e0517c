#pragma once

#include "exam/engine/session/stub_session.h"
#include "exam/tools/desmos_controller.h"
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "island/island_placeholder.h"
#include "island_messages.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorlan::test {

// A calculator island whose page the test plays by hand: it never answers on
// its own, may fail to open, and reports crashes and page messages when told.
class ScriptedIslandHost final : public island::IslandHost {
public:
    explicit ScriptedIslandHost(bool failOpen = false)
        : IslandHost(island::IslandKind::desmos)
        , failOpen_(failOpen) {}

    std::vector<std::shared_ptr<const island::IslandMessage>> posted;
    std::vector<bool> visibility;
    int opens = 0;
    int disposals = 0;

    // The page's message, read and validated as a page's text would be.
    void page(const island::IslandMessage &message) {
        emitEvent(island::IslandEvent::fromRaw(kind(), message.encode()));
    }
    // Raw text from the page, valid or not.
    void pageText(const std::string &text) {
        emitEvent(island::IslandEvent::fromRaw(kind(), text));
    }
    void crash(std::string reason) {
        emitEvent(island::IslandEvent::crashedEvent(std::move(reason)));
    }

    // The types of the posted messages, in order.
    std::vector<std::string> postedTypes() const {
        std::vector<std::string> types;
        for (const auto &message : posted)
            types.emplace_back(message->type());
        return types;
    }

    QWidget *buildView(QWidget *parent) override {
        auto *view = new island::IslandPlaceholder(island::IslandPlaceholderStyle::fakeIsland(),
                                                   QStringLiteral("Scripted island"), parent);
        view->setObjectName(QStringLiteral("island.scripted"));
        return view;
    }
    QCoro::Task<> open() override {
        ++opens;
        setState(island::IslandHostState::loading);
        if (failOpen_)
            throw std::runtime_error("no web view runtime");
        co_return;
    }
    void post(std::shared_ptr<const island::IslandMessage> message) override {
        posted.push_back(std::move(message));
    }
    QCoro::Task<> setVisible(bool visible) override {
        visibility.push_back(visible);
        co_return;
    }
    QCoro::Task<> focus() override { co_return; }
    QCoro::Task<> releaseFocus() override { co_return; }
    QCoro::Task<std::optional<QByteArray>> capturePreview() override { co_return std::nullopt; }
    QCoro::Task<> dispose() override {
        ++disposals;
        setState(island::IslandHostState::disposed);
        closeEvents();
        co_return;
    }

private:
    bool failOpen_;
};

// A controller over the stub session and fake time, with the host the test
// chooses and every log line, focus and key report collected.
struct DesmosRig {
    using Log = std::vector<std::pair<std::string, std::string>>;

    // Makes each host the controller asks for; counts the calls.
    std::function<std::unique_ptr<island::IslandHost>()> makeHost;

    FakeTime time;
    StubSession session;
    Log logs;
    std::vector<bool> focusReports;
    std::vector<std::string> keys;
    int factoryCalls = 0;
    int statusChanges = 0;
    island::IslandHost *host = nullptr;
    std::unique_ptr<sitting::DesmosController> controller;

    explicit DesmosRig(std::function<std::unique_ptr<island::IslandHost>(TimerScheduler &)> maker) {
        makeHost = [this, maker = std::move(maker)] { return maker(time); };
        controller = std::make_unique<sitting::DesmosController>(sitting::DesmosController::Deps{
            .engine = session,
            .hostFactory =
                [this](island::IslandKind kind) {
                    EXPECT_EQ(kind, island::IslandKind::desmos);
                    ++factoryCalls;
                    auto made = makeHost();
                    host = made.get();
                    return made;
                },
            .timers = time,
            .log = [this](const std::string &category,
                          const std::string &message) { logs.emplace_back(category, message); },
            .onFocus = [this](bool inIsland) { focusReports.push_back(inIsland); },
            .onKey = [this](const std::string &key) { keys.push_back(key); },
        });
        QObject::connect(controller.get(), &sitting::DesmosController::changed,
                         [this] { ++statusChanges; });
    }

    static DesmosRig withFake() {
        return DesmosRig([](TimerScheduler &turns) {
            return std::make_unique<island::FakeIslandHost>(island::IslandKind::desmos, turns);
        });
    }

    island::FakeIslandHost &fake() const { return *static_cast<island::FakeIslandHost *>(host); }
    ScriptedIslandHost &scripted() const { return *static_cast<ScriptedIslandHost *>(host); }

    // Lets every event turn (and the fake's open) run.
    void settle() { time.advance(std::chrono::microseconds{0}); }
};

} // namespace quorlan::test
