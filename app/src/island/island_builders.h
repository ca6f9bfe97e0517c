#pragma once

// Builders the senders use to turn the application's models into messages.

#include "core/models/annotation.h"
#include "core/models/exam_bundle.h"
#include "island_messages.h"

#include <cstdint>
#include <map>
#include <vector>

namespace quorlan::island {

// One question's annotations by container; a container without an entry
// gives an empty list, and each list keeps its order.
IslandAnnotationSet annotationSetFromAnnotations(
    const std::map<AnnotationContainer, std::vector<Annotation>> &byContainer);

// "module.load" with each question written as the exam bundle writes it.
ModuleLoadMessage moduleLoadFromQuestions(std::int64_t moduleId,
                                          const std::vector<Question> &questions);

} // namespace quorlan::island
