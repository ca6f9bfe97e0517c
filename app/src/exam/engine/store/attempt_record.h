#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/exam_bundle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// One row of the attempt table: what this computer knows of an attempt.
struct AttemptRecord {
    std::int64_t id = 0;
    AttemptKind kind = AttemptKind::pastpaper;
    std::int64_t refId = 0; // the practice test or the midterm
    AttemptState serverState = AttemptState::notStarted;
    std::int64_t serverVersion = 0;
    std::vector<std::int64_t> moduleIds{};
    std::optional<std::int64_t> activeModuleId{};
    std::string localPhase{}; // the engine's phase name; "done" once terminal
    std::map<std::int64_t, std::string> contentHashes{};
    std::map<std::int64_t, std::int64_t> ackedSeq{};
    std::optional<std::int64_t> remainingMsAtTick{};
    std::optional<std::int64_t> tickWallMs{};
    bool paused = false;
    std::optional<std::int64_t> terminalAt{};
    std::optional<TestInfo> test{};
    std::vector<ModuleContent> moduleMeta{}; // without questions
    std::int64_t updatedWallMs = 0;

    bool operator==(const AttemptRecord &) const = default;
};

// A module as the attempt row describes it: its fields with "unchanged"
// false and no questions, keys in the module's order.
Json moduleDescription(const ModuleContent &module);
Json moduleDescriptions(const std::vector<ModuleContent> &modules);

} // namespace quorlan
