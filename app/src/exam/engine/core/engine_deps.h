#pragma once

#include "exam/engine/core/engine_timings.h"
#include "exam/engine/media/media_downloader.h"

#include <functional>
#include <string>

namespace quorlan {

class Clock;
class ExamStore;
class MonotonicClock;
class NativeBridge;
class OutboxHub;
class PowerEvents;
class TimerScheduler;
class V1Api;

// A random version-4 UUID in its usual text form.
std::string newUuidText();

// The services the exam runtime hands each engine. They belong to the
// runtime and outlive every engine made with them.
struct EngineDeps {
    V1Api &api;
    ExamStore &store;
    NativeBridge &native;
    // The engine clock: a monotonic line for journal times and timers, and
    // the wall clock beside it.
    MonotonicClock &clock;
    Clock &wallClock;
    // Timers on the monotonic line: the module clock's ticks and deadline,
    // the annotation quiet time and the report wait.
    TimerScheduler &timers;
    // The senders of the attempts' outbox rows.
    OutboxHub &outboxHub;
    // Downloads a media link for the kinds' media downloaders.
    MediaDownloader::Fetch fetchMedia{};
    EngineTimings timings{};
    std::function<std::string()> newId = newUuidText;
    // Suspend, resume and wall-clock changes, heard by every engine.
    PowerEvents &powerEvents;
};

} // namespace quorlan
