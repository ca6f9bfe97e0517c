/*
 * Converts the app's annotations and questions into the message types the island takes. Enum
 * values become their wire strings through toWire, and questions become JSON through their own
 * toJson. Input order is kept and nothing is filtered or merged.
 */
#include "island/island_builders.h"

namespace quorlan::island {

namespace {

std::vector<IslandAnnotation>
listOf(const std::map<AnnotationContainer, std::vector<Annotation>> &byContainer,
       AnnotationContainer container) {
    std::vector<IslandAnnotation> out;
    // The map may lack a container that has no annotations; find leaves the const map alone, and
    // the result is then an empty list.
    const auto found = byContainer.find(container);
    if (found == byContainer.end()) {
        return out;
    }
    out.reserve(found->second.size());
    for (const Annotation &annotation : found->second) {
        // Stays empty when the annotation has no colour, so absence is passed on instead of a
        // default; underline works the same way.
        std::optional<std::string> color;
        if (annotation.color) {
            color = std::string(toWire(*annotation.color));
        }
        std::optional<std::string> underline;
        if (annotation.underline) {
            underline = std::string(toWire(*annotation.underline));
        }
        out.emplace_back(annotation.start, annotation.end, std::string(toWire(annotation.kind)),
                         std::move(color), std::move(underline));
    }
    return out;
}

} // namespace

IslandAnnotationSet annotationSetFromAnnotations(
    const std::map<AnnotationContainer, std::vector<Annotation>> &byContainer) {
    // The lists are matched by position, so their order must follow the set's own: passage,
    // question, choices.
    return IslandAnnotationSet{listOf(byContainer, AnnotationContainer::passage),
                               listOf(byContainer, AnnotationContainer::question),
                               listOf(byContainer, AnnotationContainer::choices)};
}

ModuleLoadMessage moduleLoadFromQuestions(std::int64_t moduleId,
                                          const std::vector<Question> &questions) {
    // An empty question list still gives a valid message, with the module id and no questions.
    std::vector<Json> written;
    written.reserve(questions.size());
    for (const Question &question : questions) {
        written.push_back(question.toJson());
    }
    return ModuleLoadMessage{moduleId, std::move(written)};
}

} // namespace quorlan::island
