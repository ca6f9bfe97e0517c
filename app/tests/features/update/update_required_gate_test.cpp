/*
 * Checks how a demanded update takes over the window: which texts and address the card gets, how
 * the gate blocks the screens beneath it, and how the card follows an update. The first test calls
 * the function that merges the demand with the policy, without a window. The others show a real
 * gate over a small screen, with a real controller on a scripted bridge and fake time. A demand
 * set on the controller makes the gate cover the screens; clicks on the card then drive the
 * controller, whose phases come back as the card's labels, colours and progress bar.
 */
#include "app_look.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "event_loop.h"
#include "fake_time.h"
#include "fake_update_bridge.h"
#include "features/services/app_services.h"
#include "features/update/update_controller.h"
#include "features/update/update_gate_inputs.h"
#include "features/update/update_gate_style.h"
#include "features/update/update_progress_bar.h"
#include "features/update/update_required_card.h"
#include "features/update/update_required_gate.h"
#include "observe.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeUpdateBridge;

// Fields left out stay blank or unset, so a row names only what matters to it.
AppPolicy policy(AppUpdate update, std::string message = {}, std::string url = {},
                 std::optional<std::string> minimum = std::nullopt) {
    AppPolicy app;
    app.update = update;
    app.message = std::move(message);
    app.updateUrl = std::move(url);
    app.minimumVersion = std::move(minimum);
    return app;
}

// Each field is chosen on its own: the demand's value if it has one, otherwise the policy's.
// Messages are trimmed, so "  Please update.  " loses its outer spaces and " \t " counts as no
// message.
TEST(UpdateCardInputs, TheDemandComesFirstAndThePolicyFillsIn) {
    const UpdateRequired demand("0.4.0", "0.5.0", "https://quorlan.app/demand", "Too old now");
    // Holds nothing but is still a demand: a card is due even when the policy asks for no update.
    // Its empty address counts as missing and is filled from the policy.
    const UpdateRequired bare(std::nullopt, std::nullopt, "", std::nullopt);
    struct Row {
        const char *name;
        std::optional<UpdateRequired> required;
        std::optional<AppPolicy> policy;
        // An unset value means no card at all. That differs from inputs whose three fields are all
        // unset, which still call for a card.
        std::optional<UpdateCardInputs> expected;
    };
    const Row rows[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
        {"policy: update available", std::nullopt,
         policy(AppUpdate::available, "New!", "https://x"), std::nullopt},
        {"policy: required", std::nullopt,
         policy(AppUpdate::required, "  Please update.  ", "https://quorlan.app/policy", "0.3.9"),
         UpdateCardInputs{"Please update.", "https://quorlan.app/policy", "0.3.9"}},
        {"demand wins over the policy", demand,
         policy(AppUpdate::required, "Policy text", "https://quorlan.app/policy", "0.3.9"),
         UpdateCardInputs{"Too old now", "https://quorlan.app/demand", "0.4.0"}},
        {"bare demand, blank policy message", bare,
         policy(AppUpdate::none, " \t ", "https://quorlan.app/policy", "0.3.9"),
         UpdateCardInputs{std::nullopt, "https://quorlan.app/policy", "0.3.9"}},
        {"bare demand without a policy", bare, std::nullopt,
         UpdateCardInputs{std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(updateCardInputs(row.required, row.policy), row.expected);
    }
}

// A stand-in for the application's screens: a heading and a button.
class Screens : public QWidget {
public:
    Screens() {
        setObjectName(QStringLiteral("screens"));
        setAutoFillBackground(true);
        auto *column = new QVBoxLayout(this);
        column->addWidget(new QLabel(QStringLiteral("Past papers")));
        // Counting presses lets a test tell whether a click got through to the screens.
        button = new AppButton(QStringLiteral("Open paper"), [this] { ++presses; });
        button->setObjectName(QStringLiteral("screens.open"));
        column->addWidget(button);
        column->addStretch();
    }
    AppButton *button;
    int presses = 0;
};

class UpdateGateTest : public ::testing::Test {
protected:
    // The services are filled in before the gate is built from them. The gate is then shown,
    // because isVisible is true only for widgets whose window is shown.
    UpdateGateTest() {
        test::useAppLook();
        services.config = &config;
        services.update = &update;
        // Records the address in place of opening a browser and reports success at once.
        services.openExternal = [this](QUrl address) -> QCoro::Task<bool> {
            opened.push_back(address.toString().toStdString());
            co_return true;
        };
        // Created without a parent and handed to the gate, which holds it in its widget tree; the
        // pointer kept here does not own it.
        screens = new Screens;
        gate.emplace(services, screens);
        gate->resize(1000, 680);
        gate->show();
    }
    // The gate goes first, while the controller and services it was built on still exist. The
    // minute on the clock then lets a check or download that is still waiting run out before the
    // bridge and the clock are destroyed.
    ~UpdateGateTest() override {
        gate.reset();
        time.advance(1min);
    }

    // The tests call this after demand(), when the gate has a card to show.
    UpdateRequiredCard &card() { return *gate->card(); }
    // Goes through the controller, so the gate has to react to it by itself. It carries no
    // message, which leaves the card on its default text.
    void demand(std::string url = "https://quorlan.app/download") {
        update.setRequired(UpdateRequired("0.4.0", "0.5.0", std::move(url), std::nullopt));
    }
    void save(const char *name) {
        // Pending layout and paint events have to run first, or the picture could show an earlier
        // state.
        qn::test::drainEvents();
        gate->grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }

    test::FakeTime time;
    FakeUpdateBridge bridge{time};
    EventLog log{time};
    ApiConfig config = ApiConfig::fromSetting("fixtures");
    UpdateController update{{[] { return UpdateChannel::stable; }, config, log, bridge, time}};
    AppServices services;
    std::vector<std::string> opened;
    Screens *screens = nullptr;
    // Optional so that it can be built after the services are filled in and destroyed ahead of the
    // other members.
    std::optional<UpdateRequiredGate> gate;
};

TEST_F(UpdateGateTest, WithoutADemandTheScreensAreLeftAlone) {
    EXPECT_FALSE(gate->isCovering());
    EXPECT_TRUE(screens->isEnabled());
    // The same button that must stay unreachable under a demand takes a click here, which gives
    // the later count of zero its meaning.
    QTest::mouseClick(screens->button, Qt::LeftButton);
    EXPECT_EQ(screens->presses, 1);
}

TEST_F(UpdateGateTest, ADemandCoversTheScreensSoNothingUnderTheCardCanBeReached) {
    demand();
    ASSERT_TRUE(gate->isCovering());
    EXPECT_FALSE(screens->isEnabled());
    // Neither the demand nor a policy brings a message, so the default one is shown.
    EXPECT_EQ(card().messageLabel()->text().toStdString(), UpdateRequiredCard::kDefaultMessage);
    EXPECT_EQ(card().versionLabel()->text(),
              QStringLiteral("You have %1; version 0.4.0 or newer is needed.")
                  .arg(QString::fromUtf8(config.appVersion().data(),
                                         static_cast<int>(config.appVersion().size()))));

    // A click on the softened screens reaches the cover, not the button.
    const QPoint onButton = screens->button->mapTo(gate.operator->(), QPoint(5, 5));
    // Asks the gate for the topmost widget at the button's place and clicks that, as a real
    // pointer would. A click sent straight to the button would bypass the cover. The point is
    // converted to the found widget's own coordinates.
    QTest::mouseClick(gate->childAt(onButton), Qt::LeftButton, {},
                      gate->childAt(onButton)->mapFrom(gate.operator->(), onButton));
    EXPECT_EQ(screens->presses, 0);
    // Tab moves between the card's buttons only.
    for (int i = 0; i < 4; ++i) {
        // When no widget has the focus, the key goes to the gate itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : gate.operator->(),
                        Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), screens->button);
    }
    EXPECT_FALSE(screens->button->hasFocus());
    save("update-gate-required.png");
}

TEST_F(UpdateGateTest, TheWebsiteButtonOpensTheAddressAndIsMissingWithoutOne) {
    demand();
    ASSERT_TRUE(card().websiteButton()->isVisible());
    QTest::mouseClick(card().websiteButton(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://quorlan.app/download"});

    // Set on the card directly, past the controller. Without an address the website button goes
    // away, and without a minimum version the version line does.
    card().setInputs({std::nullopt, std::nullopt, std::nullopt});
    EXPECT_FALSE(card().websiteButton()->isVisible());
    EXPECT_FALSE(card().versionLabel()->isVisible());
}

// The rows are steps of one run on one controller, so their order matters: each starts in the
// phase the one before it left. The "upToDate" row, for example, only advances the clock to finish
// the check that "checking" began.
TEST_F(UpdateGateTest, TheCardFollowsTheUpdateThroughEveryPhase) {
    struct Row {
        const char *name;
        // Prepares the bridge and drives the controller into the phase.
        std::function<void()> reach;
        UpdatePhase phase;
        QString button;
        bool busy;
        QString status;
        bool errorColour;
        bool bar;
    };
    const Row rows[] = {
        {"idle", [] {}, UpdatePhase::idle, "Update now", false, "", false, false},
        {"checking",
         [&] {
             bridge.info = {false, std::nullopt, false, 0};
             // The clock is left standing after the click, which holds the card in the checking
             // phase.
             QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
         },
         UpdatePhase::checking, "Checking\u2026", true, "", false, false},
        {"upToDate", [&] { time.advance(10s); }, UpdatePhase::upToDate, "Update now", false,
         "No update is ready for this computer yet. Download the installer from the website "
         "instead.",
         false, false},
        {"downloading",
         [&] {
             bridge.info = {true, "0.4.1", false, 10};
             bridge.progress = {42};
             QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
             // 1 s for the check and 250 ms for the first report bring 42. The bridge's closing
             // 250 ms are still to come, so the card is caught in the middle of the download.
             time.advance(FakeUpdateBridge::kCheckTime + FakeUpdateBridge::kProgressStep);
         },
         UpdatePhase::downloading, "Downloading\u2026", true, "Downloading the update\u2026 42%",
         false, true},
        {"ready", [&] { time.advance(10s); }, UpdatePhase::ready, "Restart to update", false, "",
         false, false},
        {"failed",
         [&] {
             bridge.applyFailure = std::make_exception_ptr(
                 NativeBridgeException(-10, "qn_update_apply", "Finish the midterm first."));
             // In the ready phase the same button asks for the restart. The planned refusal comes
             // back at once, and its text is shown unchanged.
             QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
         },
         UpdatePhase::failed, "Try again", false, "Finish the midterm first.", true, false},
        {"failed without a text",
         [&] {
             bridge.applyFailure = nullptr;
             bridge.info = {false, std::nullopt, false, 0};
             // An empty native text is treated like a missing one, so the card shows the standard
             // sentence instead of a blank line.
             bridge.checkFailure =
                 std::make_exception_ptr(NativeBridgeException(-6, "qn_update_check", ""));
             QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
             time.advance(10s);
         },
         UpdatePhase::failed, "Try again", false, "The update could not be downloaded.", true,
         false},
    };
    demand();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.reach();
        // The following rows build on this phase, so a wrong one ends the test.
        ASSERT_EQ(update.phase(), row.phase) << toString(update.phase());
        EXPECT_EQ(card().primaryButton()->shownLabel(), row.button);
        EXPECT_EQ(card().primaryButton()->isBusy(), row.busy);
        // Asks whether the label is shown within the card, whatever the state of the window around
        // it. An empty expected status means the label must be hidden, and its text is then not
        // compared.
        EXPECT_EQ(card().statusLabel()->isVisibleTo(&card()), !row.status.isEmpty());
        if (!row.status.isEmpty()) {
            EXPECT_EQ(card().statusLabel()->text(), row.status);
        }
        EXPECT_EQ(card().statusLabel()->textStyle().colour == UpdateGateStyle::standard().errorText,
                  row.errorColour);
        EXPECT_EQ(card().progressBar()->isVisibleTo(&card()), row.bar);
        save((std::string("update-card-") + row.name + ".png").c_str());
    }
    // The click in the ready phase applied the update once; the later click on "Try again" started
    // a new check and did not apply again.
    EXPECT_EQ(bridge.applies, 1);
}

} // namespace
} // namespace quorlan
