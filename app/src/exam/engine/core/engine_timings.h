#pragma once

#include <array>
#include <chrono>

namespace quorlan {

// The engines' timing constants in one record, so a test or a tool can read
// what the engines wait for. Every engine of a runtime gets the same values.
struct EngineTimings {
    using ms = std::chrono::milliseconds;

    // A practice attempt syncs this long after the last change, and at the
    // latest this long after the first unsynced one.
    ms practiceSyncQuiet{10'000};
    ms practiceSyncLongest{60'000};
    // The practice heartbeat, and the midterm's sync that doubles as one.
    ms practiceHeartbeat{15'000};
    ms midtermSyncInterval{15'000};
    // A midterm syncs this long after the last change.
    ms midtermSyncQuiet{3'000};
    // A midterm syncs once more this long before its deadline.
    std::array<ms, 2> preDeadlineSyncs{ms{60'000}, ms{10'000}};
    // A midterm module is handed in this long after the server's deadline.
    ms hardDeadlineGrace{750};
    ms tick{250};
    ms offscreenPoll{250};
    // The offscreen guard watches this long after a module starts.
    ms offscreenArmDelay{800};
    // A midterm module starts after its first images, or after this.
    ms firstMediaWait{3'000};
    ms batteryPoll{30'000};
    // Away this long counts as the first strike of an episode.
    ms offscreenStrikeDelay{250};
    ms checkpointInterval{5'000};
    // A wall clock this much further than the monotonic one means sleep.
    ms sleepDriftThreshold{2'000};
    // The pause inside save-and-exit, and pause or resume on their own.
    ms saveAndExitPauseLimit{1'500};
    ms pauseRequestLimit{5'000};
    // How long a question report waits for its reply while online.
    ms reportReplyWait{3'000};
    // An annotation is sent this long after the last change of its container.
    ms annotationQuiet{2'000};
    // Leaving waits this long for the write queue and the sender.
    ms leaveWait{2'000};
    // Result polling: every resultPoll, every resultPollSlow once it has run
    // resultPollSlowAfter.
    ms resultPollSlowAfter{60'000};
    ms resultPollSlow{10'000};
    ms resultPoll{2'000};
};

} // namespace quorlan
