/*
 * Writes a pre-check verdict as JSON text, building the app list first and then the object around
 * it.
 */
#include "lock/precheck_report.h"

#include <nlohmann/json.hpp>

namespace quorlan::native {

std::string precheckJson(const PrecheckReport &report) {
    // Started as an array so that an empty list is written as [] rather than null.
    nlohmann::ordered_json apps = nlohmann::ordered_json::array();
    for (const BlockedApp &app : report.apps)
        apps.push_back({{"exe", app.exe}, {"name", app.name}, {"closable", app.closable}});
    const nlohmann::ordered_json json{
        {"ok", report.ok}, {"displays", report.displays}, {"remote", report.remote},
        {"vm", report.vm}, {"apps", std::move(apps)},
    };
    // The default handler would throw on invalid UTF-8; the indent of -1 keeps the text on one
    // line.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace quorlan::native
