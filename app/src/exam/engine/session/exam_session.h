#pragma once

#include "core/models/annotation.h"
#include "core/models/attempt_lite.h"
#include "core/models/exam_bundle.h"
#include "core/models/json_reader.h"
#include "core/models/question_report.h"
#include "exam/engine/session/engine_problem.h"
#include "exam/engine/session/exam_enums.h"
#include "exam/engine/session/exam_notice.h"
#include "exam/engine/session/media_blob.h"
#include "exam/engine/session/module_transition.h"
#include "exam/engine/session/offscreen_status.h"
#include "exam/engine/session/save_and_exit_result.h"
#include "exam/engine/session/value_notifier.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace quorlan {

// One running exam sitting, as the island bridge, the sitting screens and the
// midterm flow see it: state to read, change notifications, a notice feed and
// the student's operations. No UI of its own; UI thread only; listeners are
// told synchronously inside the operation that changed something.
//
// The engines implement the state and the operations. The values derived
// from that state (title, module number, tool flags, media keys...) are
// computed here once for every kind. The remaining time, the offscreen status
// and the problem are separate values with listeners of their own, owned here
// and set by the engine.
class ExamSession : public QObject {
    Q_OBJECT

public:
    ~ExamSession() override;

    // --- State -------------------------------------------------------------
    virtual ExamKind kind() const = 0;
    virtual const std::string &studentName() const = 0; // empty when unknown
    virtual std::int64_t attemptId() const = 0;         // 0 until known
    virtual const std::optional<AttemptLite> &serverAttempt() const = 0;
    virtual const std::optional<TestInfo> &testInfo() const = 0;
    virtual const std::vector<std::int64_t> &moduleIds() const = 0;
    virtual std::optional<std::int64_t> currentModuleId() const = 0;
    // The current module's questions in content order; empty while its
    // content is not loaded.
    virtual const std::vector<Question> &questions() const = 0;
    // Clamped to the questions; 0 when there are none.
    virtual std::int64_t currentIndex() const = 0;
    // None when there is no answer or it is the empty text.
    virtual std::optional<std::string> answerFor(std::int64_t questionId) const = 0;
    virtual bool isFlagged(std::int64_t questionId) const = 0;
    // Copies: changing them does not change the session.
    virtual std::set<std::string> eliminatedFor(std::int64_t questionId) const = 0;
    virtual std::map<AnnotationContainer, std::vector<Annotation>>
    annotationsFor(std::int64_t questionId) const = 0;
    virtual ExamPhase phase() const = 0;
    virtual std::optional<ExamDoneReason> doneReason() const = 0;
    virtual std::optional<ModuleTransition> transition() const = 0;
    virtual bool isOnline() const = 0;
    virtual bool isPaused() const = 0;
    // Unsent items of this attempt's exam and urgent outbox lanes.
    virtual std::int64_t pendingCount() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool canEdit() const = 0;

    // Tools state.
    virtual double zoom() const = 0;  // default 1.0
    virtual double split() const = 0; // default 0.5
    virtual bool highlighterOn() const = 0;
    virtual bool eliminatorOn() const = 0;
    virtual const std::string &notesText() const = 0;
    virtual const std::optional<Json> &desmosState() const = 0;

    // Rounded up to whole seconds; starts zero.
    const ValueNotifier<std::chrono::seconds> &remainingTime() const { return remainingTime_; }
    // Starts absent; a practice sitting leaves it absent.
    const ValueNotifier<std::optional<OffscreenStatus>> &offscreen() const { return offscreen_; }
    const ValueNotifier<std::optional<EngineProblem>> &problem() const { return problem_; }

    // --- Derived ------------------------------------------------------------
    // Only while questions() is not empty.
    const Question &currentQuestion() const;
    // The problem's message; none without a problem or for updateRequired.
    std::optional<std::string> problemText() const;
    // testInfo(), or the stand-in for readers that need one: id 0, subject
    // "READING_WRITING", empty title, no calculator, no reference sheet.
    TestInfo testInfoOrDefault() const;
    std::string title() const;
    // The title the sitting would carry at another module (the one a
    // transition leads to).
    std::string titleForModule(std::int64_t moduleNumber) const;
    std::string subjectLabel() const;
    std::int64_t moduleNumber() const; // 1-based
    std::int64_t moduleCount() const;  // 1 when no module ids are known
    bool hasCalculator() const;
    bool calculatorIsScientific() const;
    bool hasReferenceSheet() const;
    // Every media key of the current module's questions, each once, in the
    // order first used.
    std::vector<std::string> mediaKeys() const;

    // --- Operations -----------------------------------------------------------
    // Each does nothing in a phase that does not allow it.
    virtual void setAnswer(std::int64_t questionId, const std::string &answer) = 0;
    virtual void clearAnswer(std::int64_t questionId) = 0;
    virtual void toggleFlag(std::int64_t questionId) = 0;
    virtual void toggleElimination(std::int64_t questionId, const std::string &optionKey) = 0;
    virtual void toggleEliminator() = 0;
    virtual void setAnnotations(std::int64_t questionId, AnnotationContainer container,
                                std::vector<Annotation> annotations) = 0;
    virtual void setZoom(double zoom) = 0;
    virtual void setSplit(double split) = 0;
    virtual void toggleHighlighter() = 0;
    virtual void setNotes(const std::string &text) = 0;
    virtual void saveDesmosState(std::optional<Json> state) = 0;
    virtual void next() = 0;
    virtual void back() = 0;
    virtual void goTo(std::int64_t index) = 0;
    virtual void openReview() = 0;
    virtual QCoro::Task<ReportOutcome> reportQuestion(ReportCategory category, std::string message,
                                                      std::int64_t questionId) = 0;
    // The kind's media store's blob for the key; none when not stored.
    virtual QCoro::Task<std::optional<MediaBlob>> mediaFor(std::string key) = 0;

    // Kind-specific; a kind that does not offer one keeps these defaults.
    virtual QCoro::Task<> start();
    virtual QCoro::Task<> submit();
    virtual QCoro::Task<bool> pause(); // false: the clock was not paused
    virtual QCoro::Task<> resume();
    virtual QCoro::Task<SaveAndExitResult> saveAndExit(); // not paused

    // Called once by the owner when the sitting screen goes away.
    virtual void dispose() = 0;

signals:
    // After every observable change.
    void changed();
    // A transient notice, for the listeners connected at that moment only.
    void noticed(const quorlan::ExamNotice &notice);

protected:
    explicit ExamSession(QObject *parent = nullptr);

    // The loaded content's `order` of a module; none while not loaded.
    virtual std::optional<std::int64_t> contentOrderOf(std::int64_t moduleId) const = 0;

    // Publishes a notice unless the feed is closed.
    void emitNotice(ExamNoticeKind kind);
    // Ends the feed and the three values' listeners (at disposal).
    void closeFeeds();

    ValueNotifier<std::chrono::seconds> remainingTime_{};
    ValueNotifier<std::optional<OffscreenStatus>> offscreen_{};
    ValueNotifier<std::optional<EngineProblem>> problem_{};

private:
    bool noticesClosed_ = false;
};

} // namespace quorlan
