/*
 * Runs the bridge in both directions between a real exam engine and a fake content page: page
 * messages become engine state, journal rows, logs and callbacks, while engine changes become
 * messages posted to the page. Each test first attaches the bridge and lets the page report ready,
 * then usually notes how many messages were posted and compares only those that follow. Traffic
 * from the page takes effect once the event loop has been drained, whereas engine changes are
 * checked right after the call. Time comes from a test clock, so time-outs happen when a test
 * advances it.
 */
#include "exam/runner/content_island_bridge.h"
#include "exam/runner/runner_tools.h"
#include "exam_engine_fixture.h"
#include "island/fake_island_host.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;
using island::FakeIslandHost;
using island::IslandKind;
using sitting::ContentIslandBridge;
using sitting::IslandSelection;

// A real engine over the real store on module 11, its content page played
// by the fake host, and the bridge between them. The first question has a
// picture and an option drawn as a bitmap (a type no page is given); the
// last one's picture is not stored.
class ContentIslandBridgeTest : public ExamEngineTest {
protected:
    // The module is running and its media stored before the bridge exists, so the images can be
    // looked up as soon as a test attaches it. Attaching is left to the tests.
    void SetUp() override {
        Question first = choiceQuestion(kChoice, 1, {"A", "B", "C", "D"});
        first.questionImageKey = "graph.png";
        first.options->insertOrAssign("B", QuestionOption{"", "scan.bmp"});
        Question last = choiceQuestion(kLast, 3, {"A", "B"});
        last.questionImageKey = "gone.png";
        engine->runModule(kAttempt, kModule, {first, typedQuestion(kTyped, 2), last});
        await(engine->writesSettled());
        await(engine->media.put("graph.png", QByteArray("png-bytes")));
        await(engine->media.put("scan.bmp", QByteArray("bmp-bytes")));

        sitting::ContentIslandBridgeHooks hooks;
        // The hook reads the field at the moment it is called, so a test changes the calculator's
        // width by assigning to the field and then causing the bridge to ask again.
        hooks.calculatorReserve = [this] { return reserve; };
        hooks.islandCovered = [this] { return covered; };
        hooks.selectionMade = [this](const island::SelectionMessage &m) {
            selections.push_back(m.selectionId());
        };
        hooks.keyPressed = [this](const std::string &key) { keys.push_back(key); };
        hooks.log = [this](const std::string &category, const std::string &text) {
            logs.push_back(category + " | " + text);
        };
        bridge = std::make_unique<ContentIslandBridge>(*engine, host, tools, time, hooks);
    }

    // Undone in reverse: the bridge goes before the host and the engine it was built on, and the
    // host's disposal is awaited before the base fixture takes down the rest.
    void TearDown() override {
        bridge.reset();
        await(host.dispose());
        ExamEngineTest::TearDown();
    }

    // Attaches and lets the fake page open and say ready.
    void start() {
        // Attached before the host opens, so that the page's ready message finds a listener. The
        // opening is observed rather than awaited because it needs the clock step and the event
        // loop below to finish; advancing by zero runs what is already due.
        bridge->attach();
        auto opening = observe(host.open());
        time.advance(0us);
        settle();
        ASSERT_TRUE(opening->isSettled());
        ASSERT_TRUE(bridge->initSent());
    }

    // Delivers what the page said and what the bridge did about it.
    void settle() {
        // The first drain delivers page messages, which may start journal writes; the wait lets
        // those finish; the second drain delivers whatever their completion queued. With the first
        // drain alone, a test could read the journal too early.
        qn::test::drainEvents();
        await(engine->writesSettled());
        qn::test::drainEvents();
    }

    // The message crosses as encoded text, so it passes through decoding as well as handling. On
    // return, the engine's reaction and its writes are done.
    void pageSays(const island::IslandMessage &message) {
        host.receive(message.encode());
        settle();
    }

    // The number of messages posted so far, which is also the index of the next one. Taken before
    // an action and passed to the functions below, it leaves out the opening messages.
    std::size_t mark() const { return host.posted().size(); }

    std::vector<std::string> typesSince(std::size_t from) const {
        std::vector<std::string> types;
        for (std::size_t i = from; i < host.posted().size(); ++i)
            types.emplace_back(host.posted()[i]->type());
        return types;
    }

    // Compares exact text, so a field that should have been left out of a patch shows up as a
    // failure. The list is empty when nothing was posted after the mark.
    std::vector<std::string> jsonSince(std::size_t from) const {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < host.posted().size(); ++i)
            texts.push_back(host.posted()[i]->encode());
        return texts;
    }

    double reserve = 0;
    bool covered = false;
    std::vector<std::string> selections;
    std::vector<std::string> keys;
    std::vector<std::string> logs;
    FakeIslandHost host{IslandKind::content, time};
    sitting::RunnerTools tools{time};
    // Declared after the host and the tools, so it would also be destroyed before them if it were
    // still set at the end.
    std::unique_ptr<ContentIslandBridge> bridge;
};

TEST_F(ContentIslandBridgeTest, ReadyLoadsModuleThenImagesThenTheQuestion) {
    start();
    EXPECT_EQ(typesSince(0), (std::vector<std::string>{"init", "view.set", "module.load",
                                                       "media.put", "question.show"}));
    // The module.load text at index 2 is checked by its type only; the others are compared in full
    // or through their fields.
    const auto texts = jsonSince(0);
    // A fresh engine's settings: zoom 1.0, split in the middle, both tools off. The reserve of 0.0
    // comes from the fixture's field through the hook.
    EXPECT_EQ(texts[0], R"({"v":1,"t":"init","mode":"exam","kind":"pastpaper","subject":"rw",)"
                        R"("overlays":"native","zoom":1.0,"split":0.5,"highlighterOn":false,)"
                        R"("eliminatorOn":false,"calcReservePx":0.0})");
    EXPECT_EQ(texts[1], R"({"v":1,"t":"view.set","inputLocked":false})");
    // Only the stored image with a supported type is sent, so there is one media.put for three
    // image keys. Its nine bytes become twelve Base64 characters, which is why there is no
    // padding.
    EXPECT_EQ(texts[3], R"({"v":1,"t":"media.put","key":"graph.png","mime":"image/png",)"
                        R"("b64":"cG5nLWJ5dGVz"})");
    // A cast to a reference throws when the type is wrong, so a different message at this index
    // ends the test instead of being read as a question.
    const auto &show = dynamic_cast<const island::QuestionShowMessage &>(*host.posted()[4]);
    EXPECT_EQ(show.qid(), kChoice);
    EXPECT_EQ(show.index(), 0);
    EXPECT_EQ(show.total(), 3);
    // The stored image is bound; the one never stored is logged and skipped.
    EXPECT_EQ(logs,
              (std::vector<std::string>{"media | image scan.bmp has unsupported type image/bmp",
                                        "media | image gone.png is missing"}));
}

TEST_F(ContentIslandBridgeTest, OneAnswerTravelsFromPageToJournalRowAndBackInFull) {
    start();
    const auto before = mark();
    pageSays(island::AnswerChooseMessage{kChoice, "B"});

    EXPECT_EQ(engine->answerFor(kChoice), "B");
    const auto rows = journal();
    // Must stop the test when it fails, since the lines below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].qid, kChoice);
    EXPECT_EQ(rows[0].op, JournalOp::answer);
    EXPECT_EQ(rows[0].value, "B");
    // The page already shows B; it still gets the engine's whole state, and
    // no partial patch before it.
    EXPECT_EQ(jsonSince(before),
              (std::vector<std::string>{R"({"v":1,"t":"state.patch","qid":101,"answer":"B",)"
                                        R"("eliminated":[],"flagged":false})"}));
}

// One change made by the page and the single full patch it must get back. The message is a
// function, so its text is built when the case runs.
struct PageChangeCase {
    const char *name;
    std::int64_t index;                   // the question shown
    std::optional<std::string> answered;  // by the engine first
    std::function<std::string()> message; // what the page sends
    std::string echo;                     // the one message sent back
};

class PageChangeTest : public ContentIslandBridgeTest,
                       public ::testing::WithParamInterface<PageChangeCase> {};

// The setup itself posts messages, such as the shown question and the patch for a preset answer.
// Settling before the mark keeps them out of the comparison, which then demands exactly one
// message.
TEST_P(PageChangeTest, EngineStateGoesBackInFull) {
    const auto &c = GetParam();
    start();
    engine->goTo(c.index);
    // Taken after the move, so a preset answer belongs to the question on show: index 1 gives 102,
    // the same id the message of that case carries.
    const auto shown = engine->currentQuestion().id;
    if (c.answered)
        engine->setAnswer(shown, *c.answered);
    settle();
    const auto before = mark();
    host.receive(c.message());
    settle();
    EXPECT_EQ(jsonSince(before), (std::vector<std::string>{c.echo}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageChangeTest,
    ::testing::Values(
        PageChangeCase{"emptyInputClears", 1, "12",
                       [] {
                           // Clearing is sent as an empty answer, not by leaving the field out; an
                           // omitted field would leave the page showing "12".
                           return island::AnswerInputMessage{102, ""}.encode();
                       },
                       R"({"v":1,"t":"state.patch","qid":102,"answer":"",)"
                       R"("eliminated":[],"flagged":false})"},
        PageChangeCase{"eliminatingTheChoiceClearsIt", 0, "C",
                       [] {
                           // C is both the chosen answer and the option struck out. Eliminating it
                           // removes the answer too, so one patch carries the empty answer and the
                           // list with C.
                           return island::AnswerEliminateMessage{101, "C", true}.encode();
                       },
                       R"({"v":1,"t":"state.patch","qid":101,"answer":"",)"
                       R"("eliminated":["C"],"flagged":false})"},
        PageChangeCase{"eliminateAsItIsStillEchoes", 0, "A",
                       [] {
                           // D was not eliminated, so the engine's state stays the same, yet the
                           // page still gets that state in full. The echo follows the message, not
                           // a change.
                           return island::AnswerEliminateMessage{101, "D", false}.encode();
                       },
                       R"({"v":1,"t":"state.patch","qid":101,"answer":"A",)"
                       R"("eliminated":[],"flagged":false})"},
        PageChangeCase{"flag", 0, std::nullopt,
                       [] { return island::FlagToggleMessage{101}.encode(); },
                       R"({"v":1,"t":"state.patch","qid":101,"answer":"",)"
                       R"("eliminated":[],"flagged":true})"},
        PageChangeCase{"refusedValueShowsTheEngines", 0, "A",
                       [] {
                           // Question 101 has options A to D, so the engine keeps A. The patch
                           // puts the page, which may already show its own choice, back in step.
                           return island::AnswerChooseMessage{101, "Z"}.encode();
                       },
                       R"({"v":1,"t":"state.patch","qid":101,"answer":"A",)"
                       R"("eliminated":[],"flagged":false})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContentIslandBridgeTest, EngineChangesSendOnlyDifferences) {
    start();
    auto before = mark();
    // No settling is needed here: the patches are posted while the engine calls run. Each holds
    // just the field that changed, unlike the full echo a page message gets, and the five calls
    // give four messages because the repeated zoom sends nothing.
    engine->toggleFlag(kChoice); // from the navigator, not the page
    engine->setAnswer(kChoice, "A");
    engine->clearAnswer(kChoice);
    engine->setZoom(1.2);
    engine->setZoom(1.2); // nothing visible changes
    EXPECT_EQ(jsonSince(before),
              (std::vector<std::string>{R"({"v":1,"t":"state.patch","qid":101,"flagged":true})",
                                        R"({"v":1,"t":"state.patch","qid":101,"answer":"A"})",
                                        R"({"v":1,"t":"state.patch","qid":101,"answer":""})",
                                        R"({"v":1,"t":"view.set","zoom":1.2})"}));

    before = mark();
    // Moving on sends the question alone; the module and its image went over at the start.
    engine->next();
    ASSERT_EQ(typesSince(before), (std::vector<std::string>{"question.show"}));
    EXPECT_EQ(dynamic_cast<const island::QuestionShowMessage &>(*host.posted().back()).index(), 1);

    // A wider calculator reaches the page through the tools.
    before = mark();
    // Set before the toggle, because the bridge asks for the reserve while it reacts to the tools.
    reserve = 500;
    tools.toggleCalculator();
    EXPECT_EQ(jsonSince(before),
              (std::vector<std::string>{R"({"v":1,"t":"view.set","calcReservePx":500.0})"}));
}

TEST_F(ContentIslandBridgeTest, SplitTheEngineClampsIsSentBackAndAnAcceptedOneIsNot) {
    start();
    auto before = mark();
    pageSays(island::SplitChangedMessage{0.6});
    EXPECT_EQ(engine->split(), 0.6);
    // The page already shows 0.6, so an accepted split needs no reply. As nothing was posted, the
    // same mark still serves the next step, where 0.9 is limited to 0.75 and the page has to be
    // told.
    EXPECT_TRUE(typesSince(before).empty());

    pageSays(island::SplitChangedMessage{0.9});
    EXPECT_EQ(engine->split(), 0.75);
    EXPECT_EQ(jsonSince(before),
              (std::vector<std::string>{R"({"v":1,"t":"view.set","split":0.75})"}));
}

TEST_F(ContentIslandBridgeTest, PageAnnotationsAndCallbacksReachTheRunner) {
    start();
    // Kind and colour travel as words and are stored as enum values, with the range 3 to 9
    // unchanged. An absent style stays absent.
    pageSays(island::AnnotChangedMessage{
        kChoice, "passage", {island::IslandAnnotation{3, 9, "highlight", "blue", std::nullopt}}});
    // A question of no current module is ignored.
    pageSays(island::AnnotChangedMessage{
        999, "passage", {island::IslandAnnotation{1, 2, "underline", std::nullopt, "dotted"}}});
    const auto annotations = engine->annotationsFor(kChoice);
    ASSERT_EQ(annotations.at(AnnotationContainer::passage).size(), 1u);
    EXPECT_EQ(annotations.at(AnnotationContainer::passage)[0],
              (Annotation{3, 9, AnnotationKind::highlight, HighlightColor::blue, std::nullopt}));
    EXPECT_TRUE(engine->annotationsFor(999).empty());

    pageSays(island::SelectionMessage{"s1", kChoice, "passage", 3, 9, "slopes",
                                      island::IslandRect{1, 2, 3, 4}});
    pageSays(island::KeyMessage{"n"});
    pageSays(island::ErrorMessage{"render", "bad formula"});
    EXPECT_EQ(selections, (std::vector<std::string>{"s1"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"n"}));
    // The page's error source becomes part of the log category. Only the last entry is compared,
    // as opening the page already logged its two image problems.
    EXPECT_EQ(logs.back(), "island:render | bad formula");

    const auto before = mark();
    // The other direction: the runner applies a mark to the selection the page named. The style is
    // empty and so does not appear in the message.
    bridge->applyAnnotation("highlight", "s1", std::nullopt, HighlightColor::pink);
    EXPECT_EQ(jsonSince(before),
              (std::vector<std::string>{R"({"v":1,"t":"annot.apply","selectionId":"s1",)"
                                        R"("op":"highlight","color":"pink"})"}));
}

TEST_F(ContentIslandBridgeTest, SelectionRequestIsAnsweredOrTimesOut) {
    start();
    // The fake page replies without text, so the three ways a request can end here give the same
    // value: the question's id and no text. What tells them apart is when each becomes settled.
    auto answered = observe(bridge->requestSelection());
    settle();
    ASSERT_TRUE(answered->isSettled());
    EXPECT_EQ(answered->outcome().get(), (IslandSelection{kChoice, std::nullopt}));

    // The page's answer comes after the time-out: the request has ended.
    auto late = observe(bridge->requestSelection());
    // The clock moves before events are drained, so the time-out wins over the reply still
    // waiting. Settling afterwards lets that reply arrive at a request that is already over.
    time.advance(ContentIslandBridge::kSelectionTimeout);
    ASSERT_TRUE(late->isSettled());
    EXPECT_EQ(late->outcome().get(), (IslandSelection{kChoice, std::nullopt}));
    settle();

    // Open when the bridge detaches: ends without text.
    auto open = observe(bridge->requestSelection());
    await(bridge->detach());
    ASSERT_TRUE(open->isSettled());
    EXPECT_EQ(open->outcome().get(), (IslandSelection{kChoice, std::nullopt}));
}

TEST_F(ContentIslandBridgeTest, MessagesArrivingAfterDetachOrDisposeAreIgnored) {
    start();
    // Already on its way when the bridge detaches.
    host.receive(island::AnswerChooseMessage{kChoice, "B"}.encode());
    await(bridge->detach());
    settle();
    EXPECT_EQ(engine->answerFor(kChoice), std::nullopt);
    EXPECT_TRUE(journal().empty());

    // Attached again to a host that has gone: nothing more is posted to it.
    bridge->attach();
    await(host.dispose());
    const auto before = mark();
    engine->toggleFlag(kChoice);
    settle();
    EXPECT_EQ(mark(), before);
    EXPECT_TRUE(host.refused().empty());
}

TEST_F(ContentIslandBridgeTest, ReadyAgainRebuildsThePageFromTheEngine) {
    start();
    engine->setAnswer(kChoice, "D");
    engine->goTo(2);
    settle();

    const auto before = mark();
    // A reloaded page has lost everything, so the whole opening sequence is sent again, ending
    // with the question the engine is on now (index 2) instead of the first.
    pageSays(island::ReadyMessage{"reloaded", 1});
    EXPECT_EQ(typesSince(before), (std::vector<std::string>{"init", "view.set", "module.load",
                                                            "media.put", "question.show"}));
    const auto &show = dynamic_cast<const island::QuestionShowMessage &>(*host.posted().back());
    EXPECT_EQ(show.qid(), kLast);
    EXPECT_EQ(show.index(), 2);
}

TEST_F(ContentIslandBridgeTest, InvalidPageTextIsLoggedAndChangesNothing) {
    start();
    // Opening the page logged two image problems; without clearing them the count below would be
    // 3.
    logs.clear();
    const auto before = mark();
    host.receive(R"({"v":1,"t":"answer.choose"})");
    settle();
    ASSERT_EQ(logs.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and leaves the wording of the reason open.
    EXPECT_EQ(logs[0].rfind("island | dropped message: ", 0), 0u) << logs[0];
    EXPECT_EQ(mark(), before);
    EXPECT_TRUE(journal().empty());
}

} // namespace
} // namespace quorlan::test
