/*
 * Runs arbitrary fuzzer bytes through the shared round-trip check for ApiErrorBody.
 */
#include "core/models/api_error_body.h"
#include "fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return quorlan::fuzz::readArbitraryBytes<quorlan::ApiErrorBody>(data, size);
}
