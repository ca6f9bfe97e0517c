/*
 * Pins down what ExamSession and its value types promise to callers: enum names and order, fixed
 * notice texts, equality and hashing, and the values derived from a paper, such as titles and
 * module numbers. The session tests set the public fields of a StubSession and then call methods
 * that the stub does not override, so the results come from the shared logic and not from an
 * engine. Later tests connect to the signals and count what arrives, also after the session is
 * disposed.
 */
#include "exam/engine/session/exam_session.h"
#include "observe.h"
#include "stub_session.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorlan::test {
namespace {

// Streams the members in the order of the WireEnum table and returns the texts, checking on the
// way that toWire() gives the name held in the same table. The caller compares the result with a
// literal list, which catches a changed order or spelling.
template <class E> std::vector<std::string> namesOf() {
    std::vector<std::string> names;
    for (const auto &entry : WireEnum<E>::members) {
        std::ostringstream text;
        text << entry.member;
        names.push_back(text.str());
        EXPECT_EQ(toWire(entry.member), entry.name);
    }
    return names;
}

TEST(ExamEnums, MembersInDeclarationOrderWrittenByName) {
    using V = std::vector<std::string>;
    EXPECT_EQ(namesOf<ExamPhase>(),
              (V{"ExamPhase.loading", "ExamPhase.welcome", "ExamPhase.running", "ExamPhase.review",
                 "ExamPhase.transition", "ExamPhase.submitting", "ExamPhase.offlineWaiting",
                 "ExamPhase.done"}));
    // The runner picks its overlay by this order.
    EXPECT_LT(ExamPhase::review, ExamPhase::transition);
    // In the list above these two stand at 6 and 7, as review and transition stand at 3 and 4. The
    // comparison uses the underlying values, so moving a member can break it without a compile
    // error.
    EXPECT_LT(ExamPhase::offlineWaiting, ExamPhase::done);
    EXPECT_EQ(namesOf<ExamDoneReason>(), (V{"ExamDoneReason.submitted", "ExamDoneReason.terminated",
                                            "ExamDoneReason.savedAndExited"}));
    EXPECT_EQ(namesOf<ReportOutcome>(),
              (V{"ReportOutcome.sent", "ReportOutcome.deduped", "ReportOutcome.queued"}));
    // Only the sizes are compared for these two enums, but namesOf() still checks the wire name of
    // each member.
    EXPECT_EQ(namesOf<ExamNoticeKind>().size(), 8u);
    EXPECT_EQ(namesOf<EngineProblemKind>().size(), 6u);
    EXPECT_EQ(fromWire<ExamPhase>("offlineWaiting"), ExamPhase::offlineWaiting);
    // Names must match exactly; another spelling throws instead of falling back to some member.
    EXPECT_THROW(fromWire<ExamPhase>("OFFLINE_WAITING"), JsonFormatError);
}

TEST(ExamEnums, KindMapsOntoAttemptKind) {
    for (const auto &entry : WireEnum<ExamKind>::members) {
        // The attempt kind must carry the same wire text, and mapping it back must return the
        // starting member, so two exam kinds cannot share one attempt kind.
        EXPECT_EQ(toWire(attemptKindOf(entry.member)), entry.wire);
        EXPECT_EQ(examKindOf(attemptKindOf(entry.member)), entry.member);
    }
}

TEST(ExamNotice, EveryKindHasItsFixedMessage) {
    // Eight rows, as many as the kinds counted above. The loop visits only what is listed here, so
    // a new kind needs its own row to be checked.
    const std::pair<ExamNoticeKind, std::string> table[] = {
        {ExamNoticeKind::timeUp, "Time's up for this module."},
        {ExamNoticeKind::reconnecting, "Reconnecting — answers saved on this computer."},
        {ExamNoticeKind::reconnected, "Back online."},
        {ExamNoticeKind::reportSent, "Thanks — your report was sent."},
        {ExamNoticeKind::reportDeduped, "You already reported this question. Thanks!"},
        {ExamNoticeKind::reportQueued,
         "Your report is saved and will be sent when you are online."},
        {ExamNoticeKind::savedOffline,
         "Your answers are saved on this computer and will be sent when you're online."},
        {ExamNoticeKind::pauseNeedsConnection, "Pause needs a connection — your answers are safe."},
    };
    for (const auto &[kind, message] : table) {
        EXPECT_EQ(ExamNotice::of(kind).kind, kind);
        EXPECT_EQ(ExamNotice::of(kind).message, message);
    }
}

TEST(EngineProblem, TextFormWithAndWithoutDetail) {
    EngineProblem problem{EngineProblemKind::storageFailed, "Disk full.", false, std::nullopt};
    // The kind appears by its bare name here, without the type name in front that the streamed
    // enums above carry.
    EXPECT_EQ(problem.toString(), "EngineProblem(storageFailed: Disk full.)");
    problem.detail = "SQLITE_FULL";
    EXPECT_EQ(problem.toString(), "EngineProblem(storageFailed: Disk full. — SQLITE_FULL)");
}

TEST(SessionValues, EqualityAndHashCoverEveryField) {
    const OffscreenStatus base{1, 3, std::chrono::seconds{2}, false};
    EXPECT_EQ(base, (OffscreenStatus{1, 3, std::chrono::seconds{2}, false}));
    EXPECT_EQ(std::hash<OffscreenStatus>{}(base),
              std::hash<OffscreenStatus>{}(OffscreenStatus{1, 3, std::chrono::seconds{2}, false}));
    // Each variant differs from the base in one field, so a field left out of the comparison would
    // fail on its own row. Hashes are compared for equal values only, because unequal values may
    // share a hash.
    for (const OffscreenStatus &other : {
             OffscreenStatus{2, 3, std::chrono::seconds{2}, false},
             OffscreenStatus{1, 4, std::chrono::seconds{2}, false},
             OffscreenStatus{1, 3, std::nullopt, false},
             OffscreenStatus{1, 3, std::chrono::seconds{2}, true},
         }) {
        EXPECT_NE(base, other);
    }
    const ModuleTransition transition{1, 2, true};
    EXPECT_EQ(transition, (ModuleTransition{1, 2, true}));
    EXPECT_NE(transition, (ModuleTransition{1, 2, false}));
    EXPECT_NE(transition, (ModuleTransition{2, 3, true}));
    EXPECT_EQ(std::hash<ModuleTransition>{}(transition),
              std::hash<ModuleTransition>{}(ModuleTransition{1, 2, true}));
}

// Builds a question whose options are keyed A, B, C and so on in the order of the given images,
// each with empty text. With {nullopt, "a.png"}, option A has no image and option B has a.png.
Question questionWith(std::int64_t id, std::optional<std::string> image,
                      std::vector<std::optional<std::string>> optionImages) {
    Question question;
    question.id = id;
    question.questionImageKey = std::move(image);
    OrderedMap<std::string, QuestionOption> options;
    char key = 'A';
    for (auto &optionImage : optionImages)
        options.insertOrAssign(std::string(1, key++), QuestionOption{"", std::move(optionImage)});
    question.options = std::move(options);
    return question;
}

// Sets only the parts that titles are made from; the tool test fills in the tools itself.
TestInfo paper(std::string subject, std::string title) {
    TestInfo info;
    info.subject = std::move(subject);
    info.title = std::move(title);
    return info;
}

TEST(ExamSession, EmptySessionDefaults) {
    StubSession session;
    EXPECT_TRUE(session.questions().empty());
    EXPECT_EQ(session.currentIndex(), 0);
    EXPECT_TRUE(session.mediaKeys().empty());
    EXPECT_EQ(session.moduleNumber(), 1);
    EXPECT_EQ(session.moduleCount(), 1);
    EXPECT_EQ(session.remainingTime().value(), std::chrono::seconds{0});
    EXPECT_FALSE(session.offscreen().value());
    EXPECT_FALSE(session.problem().value());
    // There is no question at index 0 of an empty list, so the call throws. The cast to void marks
    // the unused result as intended.
    EXPECT_THROW((void)session.currentQuestion(), std::logic_error);
    // The stand-in paper.
    EXPECT_EQ(session.testInfoOrDefault().id, 0);
    EXPECT_EQ(session.testInfoOrDefault().subject, "READING_WRITING");
    // With no paper set, the label and the title come out as for a READING_WRITING paper: section
    // 1, and module 1 because no module is current.
    EXPECT_EQ(session.subjectLabel(), "Reading and Writing");
    EXPECT_FALSE(session.hasCalculator());
    EXPECT_FALSE(session.hasReferenceSheet());
    EXPECT_EQ(session.title(), "Section 1, Module 1: Reading and Writing");
}

TEST(ExamSession, ModuleNumberPrefersLoadedOrderThenPosition) {
    StubSession session;
    // With 80 current and no loaded order, its index 1 in this list gives module number 2. With a
    // loaded order of 7 the index does not matter.
    session.ids = {70, 80};
    struct Case {
        std::optional<std::int64_t> current;
        std::map<std::int64_t, std::int64_t> orders;
        std::int64_t number;
    } cases[] = {
        {std::nullopt, {{70, 5}}, 1}, // no current module
        {80, {{80, 7}}, 7},           // the loaded content's order wins
        {80, {}, 2},                  // else the position in the module ids
        {99, {}, 1},                  // unknown module
    };
    for (const auto &c : cases) {
        session.current = c.current;
        session.contentOrders = c.orders;
        // The streamed id tells which case failed, with -1 for the one that has no current module.
        EXPECT_EQ(session.moduleNumber(), c.number) << c.current.value_or(-1);
    }
    // The last case left the unknown module 99 current and the count is still 2, since it follows
    // the list of ids.
    EXPECT_EQ(session.moduleCount(), 2);
}

// A past paper's title is built from subject and module, so "Form A" is not shown; MATH gives
// section 2 and READING_WRITING section 1. A midterm shows its own title with the outer blanks
// trimmed, or the subject and "Midterm" when that leaves nothing. It names the module only if
// there is more than one.
TEST(ExamSession, TitlesByKindSubjectAndModules) {
    struct Case {
        ExamKind kind;
        std::optional<TestInfo> info;
        std::vector<std::int64_t> ids;
        // Here 0 means no current module: the loop then leaves the session's field unset.
        std::int64_t current;
        std::string title;
    } cases[] = {
        {ExamKind::pastpaper, paper("MATH", "Form A"), {1, 2}, 1, "Section 2, Module 1: Math"},
        {ExamKind::pastpaper,
         paper("READING_WRITING", ""),
         {1, 2},
         2,
         "Section 1, Module 2: Reading and Writing"},
        {ExamKind::midterm, paper("MATH", "   "), {1, 2}, 2, "Math Midterm — Module 2"},
        {ExamKind::midterm, paper("MATH", ""), {1}, 1, "Math Midterm"},
        {ExamKind::midterm,
         paper("READING_WRITING", "  Fall midterm \n"),
         {1, 2},
         1,
         "Fall midterm — Module 1"},
        {ExamKind::midterm, std::nullopt, {}, 0, "Reading and Writing Midterm"},
    };
    for (const auto &c : cases) {
        // A new session for each case keeps the module of one case from leaking into the next.
        StubSession session;
        session.kindValue = c.kind;
        session.info = c.info;
        session.ids = c.ids;
        if (c.current)
            session.current = c.current;
        EXPECT_EQ(session.title(), c.title);
    }
}

// Setting either mode is enough for a calculator to be present, and the mode decides whether it is
// scientific. The reference sheet needs the paper's flag and a past paper: the third case sets the
// flag on a midterm and still expects no sheet.
TEST(ExamSession, ToolFlagsFollowThePaperAndKind) {
    struct Case {
        ExamKind kind;
        std::optional<CalculatorMode> calculator;
        bool referenceSheet;
        bool hasCalculator, scientific, hasSheet;
    } cases[] = {
        {ExamKind::pastpaper, CalculatorMode::graphing, true, true, false, true},
        {ExamKind::pastpaper, CalculatorMode::scientific, false, true, true, false},
        {ExamKind::midterm, CalculatorMode::scientific, true, true, true, false},
        {ExamKind::midterm, std::nullopt, false, false, false, false},
    };
    for (const auto &c : cases) {
        StubSession session;
        session.kindValue = c.kind;
        TestInfo info = paper("MATH", "");
        info.tools = TestTools{c.calculator, c.referenceSheet};
        session.info = info;
        EXPECT_EQ(session.hasCalculator(), c.hasCalculator);
        EXPECT_EQ(session.calculatorIsScientific(), c.scientific);
        EXPECT_EQ(session.hasReferenceSheet(), c.hasSheet);
    }
}

// A question's own image comes before those of its options, and a missing image adds nothing. The
// seven image places below hold two empty ones and shared.png twice, which leaves four keys, with
// shared.png where it was first met.
TEST(ExamSession, MediaKeysOnceEachInFirstUseOrder) {
    StubSession session;
    session.questionList = {
        questionWith(1, "q1.png", {std::nullopt, "a.png", "shared.png"}),
        questionWith(2, std::nullopt, {"shared.png", "b.png"}),
    };
    EXPECT_EQ(session.mediaKeys(),
              (std::vector<std::string>{"q1.png", "a.png", "shared.png", "b.png"}));
    // The index counts from 0 and is not a question id: 1 picks the second question.
    session.index = 1;
    EXPECT_EQ(session.currentQuestion().id, 2);
}

TEST(ExamSession, ProblemTextHidesUpdateRequired) {
    StubSession session;
    EXPECT_FALSE(session.problemText());
    session.raise({EngineProblemKind::sendStuck, "Try again.", true, std::nullopt});
    EXPECT_EQ(session.problemText(), "Try again.");
    session.raise({EngineProblemKind::updateRequired, "Update the app.", false, std::nullopt});
    // The problem itself is still set and only its text is held back, so code that must react to
    // this kind has to read problem() and not problemText().
    EXPECT_TRUE(session.problem().value());
    EXPECT_FALSE(session.problemText());
}

TEST(ExamSession, ValuesNotifyOnChangeAndProblemsOnEveryRaise) {
    StubSession session;
    int offscreenChanges = 0, problemChanges = 0;
    // These connections name no receiver object, so they last until the notifier is destroyed with
    // the session.
    QObject::connect(&session.offscreen(), &ValueNotifierBase::changed,
                     [&] { ++offscreenChanges; });
    QObject::connect(&session.problem(), &ValueNotifierBase::changed, [&] { ++problemChanges; });
    const OffscreenStatus status{1, 3, std::nullopt, false};
    session.setOffscreen(status);
    session.setOffscreen(status); // equal: quiet
    EXPECT_EQ(offscreenChanges, 1);
    const EngineProblem failure{EngineProblemKind::storageFailed, "x", false, std::nullopt};
    session.raise(failure);
    session.raise(failure); // a second failure is told again
    EXPECT_EQ(problemChanges, 2);
}

TEST(ExamSession, NoticesReachCurrentListenersUntilTheFeedCloses) {
    StubSession session;
    session.notice(ExamNoticeKind::reconnecting); // nobody listens yet: dropped
    std::vector<ExamNotice> heard;
    int problemChanges = 0;
    // Connected only after the first notice. Signals are not stored for later listeners, so the
    // list starts with the second one.
    QObject::connect(&session, &ExamSession::noticed,
                     [&](const ExamNotice &notice) { heard.push_back(notice); });
    QObject::connect(&session.problem(), &ValueNotifierBase::changed, [&] { ++problemChanges; });
    session.notice(ExamNoticeKind::reconnected);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], ExamNotice::of(ExamNoticeKind::reconnected));

    // After this a notice and a raised problem are both dropped quietly instead of throwing, so
    // late callers need no check of their own.
    session.dispose();
    session.notice(ExamNoticeKind::timeUp);
    session.raise({EngineProblemKind::sendStuck, "late", true, std::nullopt});
    EXPECT_EQ(heard.size(), 1u);
    // The one raise in this test came after dispose(), so not a single change may be counted.
    EXPECT_EQ(problemChanges, 0);
}

TEST(ExamSession, KindsWithoutPauseOrSaveKeepTheDefaults) {
    StubSession session;
    int changes = 0;
    QObject::connect(&session, &ExamSession::changed, [&] { ++changes; });
    // StubSession overrides neither operation, so these are the base class's own answers. Both
    // tasks settle without any events being run, and neither announces a change.
    auto paused = observe(session.pause());
    auto saved = observe(session.saveAndExit());
    ASSERT_TRUE(paused->isSettled());
    ASSERT_TRUE(saved->isSettled());
    EXPECT_FALSE(paused->outcome().get());
    EXPECT_FALSE(saved->outcome().get().paused);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace quorlan::test
