/*
 * Builds the module descriptions of an attempt row as JSON, in the order of the given list.
 */
#include "exam/engine/store/attempt_record.h"

namespace quorlan {

Json moduleDescription(const ModuleContent &module) {
    // Edits a copy, so the caller's module keeps its questions.
    ModuleContent description = module;
    description.unchanged = false;
    description.questions = std::nullopt;
    return description.toJson();
}

Json moduleDescriptions(const std::vector<ModuleContent> &modules) {
    Json out = Json::array();
    for (const ModuleContent &module : modules)
        out.push_back(moduleDescription(module));
    return out;
}

} // namespace quorlan
