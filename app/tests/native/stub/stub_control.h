#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// How the test library answers, and what it saw. The test reaches it with
// dlsym(library, "stub_control") on the same path the bridge opened.
struct StubControl {
    // Every steered export returns `status`; a text export writes `outText`
    // (null leaves the slot empty) whatever the status, so tests see who
    // releases it; a failing call leaves `error` as the thread's last error.
    std::int32_t status = 0;
    const char *outText = nullptr;
    const char *error = nullptr;
    std::size_t outBytes = 0; // length of a byte output on success

    int outTextFrees = 0; // releases of the last out text written
    int bytesFrees = 0;   // non-null buffers given to qn_free_bytes
    std::size_t lastFreedSize = 0;
    std::size_t lastInputSize = 0;
    // Whether the last byte input was all zeros when the binding next called
    // the library (qn_free_bytes or qn_last_error); -1 before that.
    int inputWiped = -1;

    std::atomic<std::int32_t> progress{-1}; // what qn_update_progress answers
};

extern "C" {
StubControl *stub_control();
void stub_reset();
// Lets a blocked qn_update_download return `status`.
void stub_finish_download(std::int32_t status);
}
