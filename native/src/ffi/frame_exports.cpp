// The exports that run without the frame: version, last error, freeing.
#include "ffi/frame.h"
#include "ffi/owned_bytes.h"
#include "quorlan_native.h"

#include <cstdlib>

extern "C" {

const char *qn_version(void) {
    return "0.2.0";
}

char *qn_last_error(void) {
    return quorlan::native::frame::copyLastError();
}

void qn_free(char *text) {
    std::free(text);
}

void qn_free_bytes(uint8_t *data, size_t len) {
    if (data != nullptr && len != 0)
        quorlan::native::OwnedBytes::wipeAndFree(data, len);
}

} // extern "C"
