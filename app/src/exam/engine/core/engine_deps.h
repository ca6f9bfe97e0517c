#pragma once

#include <functional>
#include <string>

namespace quorlan {

class Clock;
class ExamStore;
class MonotonicClock;
class NativeBridge;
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
    // Timers on the monotonic line: the module clock's ticks and deadline.
    TimerScheduler &timers;
    std::function<std::string()> newId = newUuidText;
    // Suspend, resume and wall-clock changes, heard by every engine.
    PowerEvents &powerEvents;
};

} // namespace quorlan
