/*
 * Merges the backend's demand and the home reply's policy into the texts of the update card. Each
 * field is chosen separately, so one card can mix both sources.
 */
#include "features/update/update_gate_inputs.h"

#include "core/models/wire_text.h"

namespace quorlan {

std::optional<UpdateCardInputs> updateCardInputs(const std::optional<UpdateRequired> &required,
                                                 const std::optional<AppPolicy> &policy) {
    const bool policyRequires = policy && policy->update == AppUpdate::required;
    if (!required && !policyRequires)
        return std::nullopt;

    UpdateCardInputs inputs;
    // Once a demand exists, the policy fills gaps even if it does not itself require an update.
    if (required && required->detail())
        inputs.message = *required->detail();
    else if (policy) {
        const std::string_view trimmed = trimWhitespace(policy->message);
        if (!trimmed.empty())
            inputs.message = std::string(trimmed);
    }

    if (required && !required->updateUrl().empty())
        inputs.downloadUrl = required->updateUrl();
    else if (policy && !policy->updateUrl.empty())
        inputs.downloadUrl = policy->updateUrl;

    // A demand without a minimum version takes the policy's, so a policy naming 2.4 shows 2.4.
    if (required && required->minimumVersion())
        inputs.versionNeeded = required->minimumVersion();
    else if (policy)
        inputs.versionNeeded = policy->minimumVersion;
    return inputs;
}

} // namespace quorlan
