#pragma once

#include <functional>
#include <string>

namespace quorlan {

class Clock;
class ExamStore;
class MonotonicClock;
class NativeBridge;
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
    std::function<std::string()> newId = newUuidText;
};

} // namespace quorlan
