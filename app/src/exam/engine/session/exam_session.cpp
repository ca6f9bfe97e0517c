/*
 * Derives what a sitting displays from the state an engine supplies through the pure virtual
 * getters. Nothing derived is cached, so each call reflects the engine's present state. Facts
 * about the test go through testInfoOrDefault(), which lets the labels and tool flags work before
 * the test info is known, and moduleNumber() feeds title(). Notices pass through emitNotice()
 * until closeFeeds() shuts the feed.
 */
#include "exam/engine/session/exam_session.h"

#include "core/models/wire_text.h"

#include <algorithm>
#include <stdexcept>

namespace quorlan {

ExamSession::ExamSession(QObject *parent)
    : QObject(parent) {}

ExamSession::~ExamSession() = default;

const Question &ExamSession::currentQuestion() const {
    const auto &list = questions();
    if (list.empty())
        throw std::logic_error("ExamSession: no current question without questions");
    // A negative index becomes a huge one in the cast, so at() throws for it as it does for one
    // past the end.
    return list.at(static_cast<std::size_t>(currentIndex()));
}

std::optional<std::string> ExamSession::problemText() const {
    const auto &current = problem_.value();
    if (!current || current->kind == EngineProblemKind::updateRequired)
        return std::nullopt;
    return current->message;
}

TestInfo ExamSession::testInfoOrDefault() const {
    if (const auto &info = testInfo())
        return *info;
    TestInfo stand;
    stand.subject = "READING_WRITING";
    return stand;
}

std::string ExamSession::subjectLabel() const {
    return testInfoOrDefault().isMath() ? "Math" : "Reading and Writing";
}

std::string ExamSession::title() const {
    return titleForModule(moduleNumber());
}

std::string ExamSession::titleForModule(std::int64_t moduleNumber) const {
    const TestInfo info = testInfoOrDefault();
    const std::string number = std::to_string(moduleNumber);
    // A math test at module 2 gives "Section 2, Module 2: Math"; the test's own title is not used
    // here.
    if (kind() == ExamKind::pastpaper) {
        return "Section " + std::string(info.isMath() ? "2" : "1") + ", Module " + number + ": " +
               subjectLabel();
    }
    // A title of spaces counts as empty. For math with two modules, module 2 then reads "Math
    // Midterm — Module 2"; with one module the suffix is left out.
    std::string text(trimAsciiSpace(info.title));
    if (text.empty())
        text = subjectLabel() + " Midterm";
    if (moduleCount() >= 2)
        text += " — Module " + number;
    return text;
}

std::int64_t ExamSession::moduleNumber() const {
    const auto moduleId = currentModuleId();
    if (!moduleId)
        return 1;
    // The loaded content's order wins over the position in moduleIds(). Without it, ids 40, 41, 42
    // and current module 41 give offset 1, so number 2.
    if (const auto order = contentOrderOf(*moduleId))
        return *order;
    const auto &ids = moduleIds();
    const auto found = std::find(ids.begin(), ids.end(), *moduleId);
    if (found != ids.end())
        return (found - ids.begin()) + 1;
    return 1;
}

std::int64_t ExamSession::moduleCount() const {
    const auto count = static_cast<std::int64_t>(moduleIds().size());
    return count == 0 ? 1 : count;
}

bool ExamSession::hasCalculator() const {
    return testInfoOrDefault().tools.calculator.has_value();
}

bool ExamSession::calculatorIsScientific() const {
    // An absent calculator compares unequal to any mode, so this is false without one.
    return testInfoOrDefault().tools.calculator == CalculatorMode::scientific;
}

bool ExamSession::hasReferenceSheet() const {
    return testInfoOrDefault().tools.referenceSheet && kind() == ExamKind::pastpaper;
}

std::vector<std::string> ExamSession::mediaKeys() const {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const auto &question : questions()) {
        for (auto &key : question.mediaKeys()) {
            // The set takes a copy of the key before it is moved into the result; the vector keeps
            // the first-use order.
            if (seen.insert(key).second)
                keys.push_back(std::move(key));
        }
    }
    return keys;
}

QCoro::Task<> ExamSession::start() {
    co_return;
}

QCoro::Task<> ExamSession::submit() {
    co_return;
}

QCoro::Task<bool> ExamSession::pause() {
    co_return false;
}

QCoro::Task<> ExamSession::resume() {
    co_return;
}

QCoro::Task<SaveAndExitResult> ExamSession::saveAndExit() {
    co_return SaveAndExitResult{};
}

void ExamSession::emitNotice(ExamNoticeKind kind) {
    if (!noticesClosed_)
        emit noticed(ExamNotice::of(kind));
}

void ExamSession::closeFeeds() {
    noticesClosed_ = true;
    // The flag alone would stop emitNotice(); this also drops the connections. Listeners of
    // changed() stay connected.
    disconnect(this, &ExamSession::noticed, nullptr, nullptr);
    remainingTime_.dispose();
    offscreen_.dispose();
    problem_.dispose();
}

} // namespace quorlan
