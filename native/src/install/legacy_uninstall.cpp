/*
 * Builds a constant JSON answer; the ordered type keeps keys in insertion order.
 */
#include "install/legacy_uninstall.h"

#include <nlohmann/json.hpp>

namespace quorlan::native {

std::string uninstallLegacy() {
    nlohmann::ordered_json answer;
    answer["found"] = false;
    answer["ran"] = false;
    answer["exit_code"] = nullptr;
    return answer.dump();
}

} // namespace quorlan::native
