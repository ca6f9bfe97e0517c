// Every export's frame as the application meets it: out slots cleared
// first, arguments checked in order, the exact last-error text.
#include "native_library.h"
#include "temp_env.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan::native::test {
namespace {

// Marker addresses that are neither NULL nor a real allocation. They let a test tell a slot the
// export left alone from one it cleared to NULL. They are only compared, and must never be
// dereferenced or handed to a release function.
char *const kUntouchedText = reinterpret_cast<char *>(std::uintptr_t{0x10});
std::uint8_t *const kUntouchedBytes = reinterpret_cast<std::uint8_t *>(std::uintptr_t{0x20});
// Has to differ from every length a row expects. The table uses 0, 28 and 29, so 77 can only mean
// that the export did not write the slot.
constexpr std::size_t kUntouchedLen = 77;

// The caller's variables, filled with values that no export writes.
struct Slots {
    // The defaults are what make "untouched" visible: a Slots object is good for one call, because
    // after that the markers may be gone. Only the PKCE rows use text2; the other text exports
    // write through text1.
    char *text1 = kUntouchedText;
    char *text2 = kUntouchedText;
    std::uint8_t *bytes = kUntouchedBytes;
    std::size_t len = kUntouchedLen;
};

// Some rows pass this array with a length far beyond five bytes. They rely on the export refusing
// the length before it reads the input; an export that read first would run off the end of the
// array.
const std::uint8_t kFive[5] = {1, 2, 3, 4, 5};
// Only the first four bytes are given, and the language fills the other 36 with zeros. The input
// is well under the size limit, so the call gets past the argument checks and fails in the
// unprotect step itself, with QN_E_CRYPTO instead of QN_E_BAD_ARGUMENT.
const std::uint8_t kGarbage[40] = {0xAB, 0xAB, 0xAB, 0xAB};
// One byte less than the 28 bytes of nonce and tag, which makes it the longest input that is still
// too short to open. The contents do not matter for the expected error, since the message speaks
// only of the length.
const std::uint8_t kShortSealed[27] = {};
// Never read: the length check comes first.
constexpr std::size_t kOver4GiB = std::size_t{0x100000000};
// Lengths whose output size would wrap: len + 28 (seal), len + 29 (protect).
constexpr std::size_t kNearSizeMax = SIZE_MAX - 10;

// One call and all that the caller can observe of it. The call is a function object and not a name
// with arguments because the exports differ in their parameters; each lambda passes its own
// constants and the addresses of the slots it uses. The error holds the complete text, with the
// export's name in front.
struct Row {
    const char *label;
    std::function<std::int32_t(const NativeExports &, Slots &)> call;
    std::int32_t status;
    const char *error; // nullptr: no last error
    // Each slot after the call, in the order text1 text2 bytes len:
    // "-" untouched, "NULL" / "0" cleared, "set" written.
    const char *slotsAfter;
};

// Writes the four slots as words separated by single spaces, the form Row::slotsAfter uses.
// Sealing an empty input, for example, gives "- - set 28". It also gives written buffers back to
// the library, so it may run only once for a given Slots object; a second run would hand over the
// same pointers again.
std::string describe(const NativeLibrary &library, Slots &slots) {
    const auto text = [&](char *value) -> std::string {
        // The marker is tested before anything else, so that the made-up address never reaches
        // takeText. NULL comes next, as there is nothing to hand back for a cleared slot.
        if (value == kUntouchedText)
            return "-";
        if (value == nullptr)
            return "NULL";
        // The text that takeText yields is dropped: the table checks that something was written,
        // not what. Outputs such as the PKCE pair or the battery state have no fixed value that a
        // row could name.
        library.takeText(value);
        return "set";
    };
    // The two text slots are described and handed back in this one expression. Which of the two is
    // handled first makes no difference to the result, because each call touches only its own
    // pointer.
    std::string result = text(slots.text1) + " " + text(slots.text2) + " ";
    // The byte slot is only classified here. Giving the buffer back has to wait until the length
    // slot has been looked at, because takeBytes needs both values.
    if (slots.bytes == kUntouchedBytes)
        result += "-";
    else if (slots.bytes == nullptr)
        result += "NULL";
    else
        result += "set";
    // The length is reported independently of the pointer, since an export can clear one slot
    // while the other was passed as NULL. "- - - 0" is such a case: out was NULL, yet out_len was
    // still set to zero.
    result += " ";
    // A written length appears as a decimal number, so a row pins the exact output size. An empty
    // input gives 28 from seal and 29 from protect, matching the fixed overhead each adds.
    if (slots.len == kUntouchedLen)
        result += "-";
    else if (slots.len == 0)
        result += "0";
    else
        result += std::to_string(slots.len);
    // Hands the buffer back only when both the pointer and the length were written. With the
    // length slot still at its marker the true size is unknown, and 77 must not be passed as if it
    // were one. The slots keep their old values afterwards.
    if (slots.bytes != kUntouchedBytes && slots.bytes != nullptr && slots.len != kUntouchedLen)
        library.takeBytes(slots.bytes, slots.len);
    // By now every text and byte buffer counted as "set" above has been handed back, so the caller
    // owns nothing more from this call.
    return result;
}

// The rows run from top to bottom against one loaded library, so their order is part of the test.
// The lockdown rows expect that qn_init has not succeeded, and the qn_init rows after them all
// fail, which "lock enter still before init" then confirms. Likewise "update download before a
// check" needs every earlier qn_update_check to have been refused. A row that succeeds in changing
// such state belongs after those that depend on its absence.
const std::vector<Row> &rows() {
    using E = const NativeExports &;
    // Built once, on the first call. Rows with two faults at a time fix the order of the checks:
    // for seal it is out, out_len, a NULL input, then the size. A NULL input is accepted when the
    // length is 0. The lengths near SIZE_MAX guard the size arithmetic: SIZE_MAX - 10 plus 28
    // wraps round to 17, and plus 29 to 18, so an output size computed before the limit check
    // would look small and valid.
    static const std::vector<Row> table = {
        // Byte exports: out, out_len, input.
        {"seal null input with length",
         [](E qn, Slots &s) { return qn.seal(nullptr, 5, &s.bytes, &s.len); }, QN_E_BAD_ARGUMENT,
         "qn_seal: input is NULL", "- - NULL 0"},
        {"seal null out", [](E qn, Slots &s) { return qn.seal(kFive, 5, nullptr, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_seal: out is NULL", "- - - 0"},
        {"seal null out_len", [](E qn, Slots &s) { return qn.seal(kFive, 5, &s.bytes, nullptr); },
         QN_E_BAD_ARGUMENT, "qn_seal: out_len is NULL", "- - NULL -"},
        {"seal all null: out first",
         [](E qn, Slots &) { return qn.seal(nullptr, 5, nullptr, nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_seal: out is NULL", "- - - -"},
        {"seal null input, length 0",
         [](E qn, Slots &s) { return qn.seal(nullptr, 0, &s.bytes, &s.len); }, QN_OK, nullptr,
         "- - set 28"},
        {"open null out", [](E qn, Slots &s) { return qn.open(kFive, 5, nullptr, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_open: out is NULL", "- - - 0"},
        {"open 27 bytes",
         [](E qn, Slots &s) { return qn.open(kShortSealed, 27, &s.bytes, &s.len); }, QN_E_CRYPTO,
         "qn_open: sealed data is 27 bytes, shorter than nonce + tag (28)", "- - NULL 0"},
        {"open null input with length",
         [](E qn, Slots &s) { return qn.open(nullptr, 1, &s.bytes, &s.len); }, QN_E_BAD_ARGUMENT,
         "qn_open: input is NULL", "- - NULL 0"},
        {"protect null out_len",
         [](E qn, Slots &s) { return qn.protect(kFive, 5, &s.bytes, nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_protect: out_len is NULL", "- - NULL -"},
        {"protect over 4 GiB",
         [](E qn, Slots &s) { return qn.protect(kFive, kOver4GiB, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_protect: input is larger than 4 GiB", "- - NULL 0"},
        {"unprotect over 4 GiB",
         [](E qn, Slots &s) { return qn.unprotect(kFive, kOver4GiB, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_unprotect: input is larger than 4 GiB", "- - NULL 0"},
        // Lengths that cannot be served: refused before the input is read.
        {"seal near SIZE_MAX",
         [](E qn, Slots &s) { return qn.seal(kFive, kNearSizeMax, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_seal: input is larger than 4 GiB", "- - NULL 0"},
        {"seal SIZE_MAX", [](E qn, Slots &s) { return qn.seal(kFive, SIZE_MAX, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_seal: input is larger than 4 GiB", "- - NULL 0"},
        {"seal over 4 GiB",
         [](E qn, Slots &s) { return qn.seal(kFive, kOver4GiB, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_seal: input is larger than 4 GiB", "- - NULL 0"},
        {"open near SIZE_MAX",
         [](E qn, Slots &s) { return qn.open(kFive, kNearSizeMax, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_open: input is larger than 4 GiB", "- - NULL 0"},
        {"open over 4 GiB",
         [](E qn, Slots &s) { return qn.open(kFive, kOver4GiB, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_open: input is larger than 4 GiB", "- - NULL 0"},
        {"protect near SIZE_MAX",
         [](E qn, Slots &s) { return qn.protect(kFive, kNearSizeMax, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_protect: input is larger than 4 GiB", "- - NULL 0"},
        {"unprotect SIZE_MAX",
         [](E qn, Slots &s) { return qn.unprotect(kFive, SIZE_MAX, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_unprotect: input is larger than 4 GiB", "- - NULL 0"},
        {"seal null input over 4 GiB: NULL first",
         [](E qn, Slots &s) { return qn.seal(nullptr, kOver4GiB, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_seal: input is NULL", "- - NULL 0"},
        {"unprotect null input with length",
         [](E qn, Slots &s) { return qn.unprotect(nullptr, 3, &s.bytes, &s.len); },
         QN_E_BAD_ARGUMENT, "qn_unprotect: input is NULL", "- - NULL 0"},
        {"unprotect garbage",
         [](E qn, Slots &s) { return qn.unprotect(kGarbage, sizeof kGarbage, &s.bytes, &s.len); },
         QN_E_CRYPTO,
         "qn_unprotect: unprotect failed: the data is not protected data of this system",
         "- - NULL 0"},
        {"protect empty input",
         [](E qn, Slots &s) { return qn.protect(nullptr, 0, &s.bytes, &s.len); }, QN_OK, nullptr,
         "- - set 29"},

        // PKCE: out_verifier, then out_challenge.
        {"pkce null verifier", [](E qn, Slots &s) { return qn.pkceNew(nullptr, &s.text2); },
         QN_E_BAD_ARGUMENT, "qn_pkce_new: out_verifier is NULL", "- NULL - -"},
        {"pkce null challenge", [](E qn, Slots &s) { return qn.pkceNew(&s.text1, nullptr); },
         QN_E_BAD_ARGUMENT, "qn_pkce_new: out_challenge is NULL", "NULL - - -"},
        {"pkce both null: verifier first",
         [](E qn, Slots &) { return qn.pkceNew(nullptr, nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_pkce_new: out_verifier is NULL", "- - - -"},
        {"pkce", [](E qn, Slots &s) { return qn.pkceNew(&s.text1, &s.text2); }, QN_OK, nullptr,
         "set set - -"},

        // Proof: out_proof_json, then nonce; no lockdown before anything else.
        {"prove null slot", [](E qn, Slots &) { return qn.prove(1, "nonce", nullptr); },
         QN_E_BAD_ARGUMENT, "qn_prove: out_proof_json is NULL", "- - - -"},
        {"prove null slot and nonce: slot first",
         [](E qn, Slots &) { return qn.prove(1, nullptr, nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_prove: out_proof_json is NULL", "- - - -"},
        {"prove null nonce", [](E qn, Slots &s) { return qn.prove(1, nullptr, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_prove: nonce is NULL", "NULL - - -"},
        {"prove bad UTF-8 nonce", [](E qn, Slots &s) { return qn.prove(1, "n\xC3", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_prove: nonce is not valid UTF-8", "NULL - - -"},
        {"prove without lockdown", [](E qn, Slots &s) { return qn.prove(-1, "", &s.text1); },
         QN_E_NOT_LOCKED, "qn_prove: The app is not locked down.", "NULL - - -"},

        // Battery.
        {"battery null slot", [](E qn, Slots &) { return qn.batteryJson(nullptr); },
         QN_E_BAD_ARGUMENT, "qn_battery_json: out_json is NULL", "- - - -"},
        {"battery", [](E qn, Slots &s) { return qn.batteryJson(&s.text1); }, QN_OK, nullptr,
         "set - - -"},

        // Proxy: out_proxy, then url; refused URLs.
        {"proxy null slot", [](E qn, Slots &) { return qn.proxyFor("x", nullptr); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: out_proxy is NULL", "- - - -"},
        {"proxy null url", [](E qn, Slots &s) { return qn.proxyFor(nullptr, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: url is NULL", "NULL - - -"},
        {"proxy byte 0xFF", [](E qn, Slots &s) { return qn.proxyFor("http://a\xFF/", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: url is not valid UTF-8", "NULL - - -"},
        {"proxy overlong slash",
         [](E qn, Slots &s) { return qn.proxyFor("http://a\xC0\xAF", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: url is not valid UTF-8", "NULL - - -"},
        {"proxy surrogate",
         [](E qn, Slots &s) { return qn.proxyFor("http://\xED\xA0\x80", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: url is not valid UTF-8", "NULL - - -"},
        {"proxy above U+10FFFF",
         [](E qn, Slots &s) { return qn.proxyFor("http://\xF4\x90\x80\x80", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: url is not valid UTF-8", "NULL - - -"},
        {"proxy cut sequence",
         [](E qn, Slots &s) { return qn.proxyFor("http://\xE2\x82", &s.text1); }, QN_E_BAD_ARGUMENT,
         "qn_proxy_for: url is not valid UTF-8", "NULL - - -"},
        {"proxy valid UTF-8, ftp",
         [](E qn, Slots &s) { return qn.proxyFor("ftp://\xC3\xA9t\xC3\xA9/", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: unsupported URL scheme ftp", "NULL - - -"},
        {"proxy not a URL", [](E qn, Slots &s) { return qn.proxyFor("x", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: not a URL (no scheme)", "NULL - - -"},
        {"proxy no host", [](E qn, Slots &s) { return qn.proxyFor("http://", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: the URL has no host", "NULL - - -"},
        {"proxy port out of range",
         [](E qn, Slots &s) { return qn.proxyFor("https://h:65536/", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_proxy_for: not a URL (port out of range)", "NULL - - -"},

        // Start-up: no checks; arguments without a hook marker return.
        {"startup own arguments", [](E qn, Slots &) { return qn.startup(0, nullptr); }, QN_OK,
         nullptr, "- - - -"},
        {"startup link",
         [](E qn, Slots &) {
             // The count covers the NULL in the middle, so the export must step over a missing
             // argument and still look at what follows. The last entry is a link, not a hook
             // marker, and the expected outcome is a plain return with QN_OK.
             const char *const argv[] = {"/opt/quorlan/Quorlan", nullptr, "quorlan://x"};
             return qn.startup(3, argv);
         },
         QN_OK, nullptr, "- - - -"},

        // URL scheme: exe_path; the path's own rules.
        {"register null", [](E qn, Slots &) { return qn.registerProtocol(nullptr); },
         QN_E_BAD_ARGUMENT, "qn_register_protocol: exe_path is NULL", "- - - -"},
        {"register bad UTF-8", [](E qn, Slots &) { return qn.registerProtocol("/opt/\xFF"); },
         QN_E_BAD_ARGUMENT, "qn_register_protocol: exe_path is not valid UTF-8", "- - - -"},
        {"register blanks", [](E qn, Slots &) { return qn.registerProtocol(" \t "); },
         QN_E_BAD_ARGUMENT, "qn_register_protocol: exe_path is empty", "- - - -"},
        {"register quote", [](E qn, Slots &) { return qn.registerProtocol("/opt/\"q\""); },
         QN_E_BAD_ARGUMENT, "qn_register_protocol: exe_path contains a quote", "- - - -"},
        {"register newline", [](E qn, Slots &) { return qn.registerProtocol("/opt/q\nx"); },
         QN_E_BAD_ARGUMENT, "qn_register_protocol: exe_path contains a control character",
         "- - - -"},
        {"register", [](E qn, Slots &) { return qn.registerProtocol(" /opt/quorlan/Quorlan "); },
         QN_OK, nullptr, "- - - -"},

        // Legacy uninstall: out_json.
        {"legacy null slot", [](E qn, Slots &) { return qn.uninstallLegacy(nullptr); },
         QN_E_BAD_ARGUMENT, "qn_uninstall_legacy: out_json is NULL", "- - - -"},
        {"legacy", [](E qn, Slots &s) { return qn.uninstallLegacy(&s.text1); }, QN_OK, nullptr,
         "set - - -"},

        // Updates: out_json, feed_url, channel; then the URL and channel rules.
        {"update check all null: slot first",
         [](E qn, Slots &) { return qn.updateCheck(nullptr, nullptr, nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_update_check: out_json is NULL", "- - - -"},
        {"update check null feed",
         [](E qn, Slots &s) { return qn.updateCheck(nullptr, nullptr, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_update_check: feed_url is NULL", "NULL - - -"},
        {"update check null channel",
         [](E qn, Slots &s) { return qn.updateCheck("https://a/", nullptr, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_update_check: channel is NULL", "NULL - - -"},
        {"update check bad UTF-8 channel",
         [](E qn, Slots &s) { return qn.updateCheck("https://a/", "be\xC3", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_update_check: channel is not valid UTF-8", "NULL - - -"},
        {"update check ftp",
         [](E qn, Slots &s) { return qn.updateCheck("ftp://a/", "stable", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_update_check: feed_url must be http(s)", "NULL - - -"},
        {"update check relative",
         [](E qn, Slots &s) { return qn.updateCheck("downloads/", "stable", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_update_check: feed_url is not a URL (no scheme)", "NULL - - -"},
        {"update check channel with a dot",
         [](E qn, Slots &s) { return qn.updateCheck("https://a/", "be.ta", &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_update_check: channel \"be.ta\" is not a channel name",
         "NULL - - -"},
        {"update download before a check", [](E qn, Slots &) { return qn.updateDownload(); },
         QN_E_NOTHING_TO_DO, "qn_update_download: qn_update_check has not found an update",
         "- - - -"},
        {"update apply without a download", [](E qn, Slots &) { return qn.updateApplyRestart(); },
         QN_E_NOTHING_TO_DO,
         "qn_update_apply_restart: no downloaded update to apply (qn_update_download first)",
         "- - - -"},

        // Lockdown before qn_init: slot, then flags; nothing locked.
        {"lock enter null slot", [](E qn, Slots &) { return qn.lockEnter(nullptr); },
         QN_E_BAD_ARGUMENT, "qn_lock_enter: out_precheck_json is NULL", "- - - -"},
        {"lock enter null slot, bad flags: slot first",
         [](E qn, Slots &) { return qn.lockEnterEx(2, nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_lock_enter: out_precheck_json is NULL", "- - - -"},
        {"lock enter flags 2", [](E qn, Slots &s) { return qn.lockEnterEx(2, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_lock_enter: unknown lock flags 0x2", "NULL - - -"},
        {"lock enter flags 255", [](E qn, Slots &s) { return qn.lockEnterEx(255, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_lock_enter: unknown lock flags 0xff", "NULL - - -"},
        {"lock enter before init", [](E qn, Slots &s) { return qn.lockEnter(&s.text1); },
         QN_E_NOT_INITIALISED, "qn_lock_enter: qn_init has not run in this process", "NULL - - -"},
        {"strict lock enter before init",
         [](E qn, Slots &s) { return qn.lockEnterEx(1, &s.text1); }, QN_E_NOT_INITIALISED,
         "qn_lock_enter: qn_init has not run in this process", "NULL - - -"},
        {"heartbeat without lockdown", [](E qn, Slots &) { return qn.heartbeat(); }, 0, nullptr,
         "- - - -"},
        {"lock exit without lockdown", [](E qn, Slots &) { return qn.lockExit(); }, QN_OK, nullptr,
         "- - - -"},
        {"keep awake on", [](E qn, Slots &) { return qn.keepAwake(7); }, QN_OK, nullptr, "- - - -"},
        {"keep awake off", [](E qn, Slots &) { return qn.keepAwake(0); }, QN_OK, nullptr,
         "- - - -"},

        // Initialisation: app_version, then the window.
        {"init null version", [](E qn, Slots &) { return qn.init(0x400001, nullptr); },
         QN_E_BAD_ARGUMENT, "qn_init: app_version is NULL", "- - - -"},
        {"init bad UTF-8 version", [](E qn, Slots &) { return qn.init(0x400001, "0.3\xFF"); },
         QN_E_BAD_ARGUMENT, "qn_init: app_version is not valid UTF-8", "- - - -"},
        {"init blank version before the window", [](E qn, Slots &) { return qn.init(0, " \t"); },
         QN_E_BAD_ARGUMENT, "qn_init: app_version is empty", "- - - -"},
        {"init null window", [](E qn, Slots &) { return qn.init(0, "0.3.2"); }, QN_E_BAD_ARGUMENT,
         "qn_init: hwnd 0x0 is not a window", "- - - -"},
        {"lock enter still before init", [](E qn, Slots &s) { return qn.lockEnter(&s.text1); },
         QN_E_NOT_INITIALISED, "qn_lock_enter: qn_init has not run in this process", "NULL - - -"},

        // Pre-check: out_json, then flags.
        {"precheck null slot", [](E qn, Slots &) { return qn.precheckJson(nullptr); },
         QN_E_BAD_ARGUMENT, "qn_precheck_json: out_json is NULL", "- - - -"},
        {"precheck flags 3", [](E qn, Slots &s) { return qn.precheckJsonEx(3, &s.text1); },
         QN_E_BAD_ARGUMENT, "qn_precheck_json: unknown lock flags 0x3", "NULL - - -"},

        // Closing programs: exe; the desktop's own programs are refused.
        {"close null", [](E qn, Slots &) { return qn.closeApp(nullptr); }, QN_E_BAD_ARGUMENT,
         "qn_close_app: exe is NULL", "- - - -"},
        {"close bad UTF-8", [](E qn, Slots &) { return qn.closeApp("zo\xC3"); }, QN_E_BAD_ARGUMENT,
         "qn_close_app: exe is not valid UTF-8", "- - - -"},
        {"close blank", [](E qn, Slots &) { return qn.closeApp("  "); }, QN_E_BAD_ARGUMENT,
         "qn_close_app: exe is empty", "- - - -"},
        {"close a desktop program", [](E qn, Slots &) { return qn.closeApp("DWM.exe"); },
         QN_E_BAD_ARGUMENT, "qn_close_app: That program is not one the app may close.", "- - - -"},
        {"close this program", [](E qn, Slots &) { return qn.closeApp("Quorlan"); },
         QN_E_BAD_ARGUMENT, "qn_close_app: That program is not one the app may close.", "- - - -"},
        {"close a listed program that does not run",
         [](E qn, Slots &) { return qn.closeApp(" Camtasia.exe "); }, QN_E_NOTHING_TO_DO,
         "qn_close_app: Camtasia.exe is not running", "- - - -"},
    };
    // Callers get a reference to the static table, which stays valid for the rest of the process.
    return table;
}

// Runs the whole table against a single NativeLibrary. The TestUser object is declared first, so
// it is in place before the library object is constructed and is destroyed after it. Swapping the
// two lines would change both orders. Sharing the library is also what lets a row check that an
// earlier call left no trace.
TEST(ExportsTable, EveryRowGivesItsStatusTextAndSlots) {
    TestUser user;
    NativeLibrary library;
    // Failing and succeeding rows alternate in places, which tests that success clears the last
    // error. "seal all null: out first" leaves a text, and the next row, sealing an empty input,
    // expects none.
    for (const Row &row : rows()) {
        // Adds the row's label to every failure reported inside this pass. The checks below are
        // EXPECT and not ASSERT, so one bad row does not hide the results of the rows after it.
        SCOPED_TRACE(row.label);
        // Declared inside the loop so that each row starts with the marker values again. Reused
        // slots would carry the NULLs and stale pointers of the row before.
        Slots slots;
        // The row takes a reference to the export table, so operator-> is called by name to get
        // the pointer it returns, and that pointer is dereferenced.
        const std::int32_t status = row.call(*library.operator->(), slots);
        EXPECT_EQ(status, row.status);
        // Read directly after the call and before describe, which goes back into the library with
        // the written buffers. That way the text can only come from the export under test.
        const std::optional<std::string> error = library.lastError();
        // A null error means that no last error may be present at all. It needs its own branch
        // because a std::string cannot be built from a null pointer.
        if (row.error == nullptr)
            EXPECT_EQ(error, std::nullopt);
        else
            EXPECT_EQ(error, std::optional<std::string>(row.error));
        // The left side is a std::string, so this compares contents, not addresses. It must run
        // for failing rows too: describe is also what gives the buffers back.
        EXPECT_EQ(describe(library, slots), row.slotsAfter);
    }
}

// Covers the exports that stay outside the last-error handling: version and the two release
// functions. A caller can use them between a failed call and reading its error without losing the
// text.
TEST(ExportsTable, VersionIsStaticAndLeavesTheLastError) {
    NativeLibrary library;
    char *slot = nullptr;
    // Puts a known text in place for the check at the end. The export clears the slot before it
    // finds the NULL URL, so no buffer is left to release.
    ASSERT_EQ(library->proxyFor(nullptr, &slot), QN_E_BAD_ARGUMENT);
    const char *version = library->version();
    // The expected version is written out here and has to be changed together with the library's
    // own.
    EXPECT_STREQ(version, "0.2.0");
    // Compares the two pointers, not the texts: both calls must return the same address. The
    // string belongs to the library, and callers must not pass it to free.
    EXPECT_EQ(library->version(), version);
    // Releasing NULL has to be harmless, so callers can release without testing first. For bytes
    // this holds with a nonzero length as well, as the call with 5 shows.
    library->free(nullptr);
    library->freeBytes(nullptr, 0);
    library->freeBytes(nullptr, 5);
    // Still the text of the first call, after two version calls and three releases.
    EXPECT_EQ(library.lastError(), "qn_proxy_for: url is NULL");
}

// Follows one last error through its life: absent at first, set by a failure, unchanged by
// reading, and cleared by the next export that goes through the frame, whether or not that export
// reports a status.
TEST(ExportsTable, TheLastErrorStaysUntilTheNextFramedExport) {
    NativeLibrary library;
    // A newly made NativeLibrary is expected to begin without a text, even if a test before this
    // one ended with a failure.
    EXPECT_EQ(library.lastError(), std::nullopt);
    char *slot = nullptr;
    // The output slot is NULL here and the URL is not a URL either. The slot is checked first, so
    // the text names out_proxy.
    ASSERT_EQ(library->proxyFor("x", nullptr), QN_E_BAD_ARGUMENT);
    EXPECT_EQ(library.lastError(), "qn_proxy_for: out_proxy is NULL");
    // The second read must give the same text again: reading hands out a copy and leaves the
    // stored one alone.
    EXPECT_EQ(library.lastError(), "qn_proxy_for: out_proxy is NULL");

    // Even the truth-value export clears it; with no display to ask it
    // counts the student as present.
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    EXPECT_EQ(library->awayNow(), 0);
    EXPECT_EQ(library.lastError(), std::nullopt);

    // The verifier slot is valid and the challenge slot is not. The export clears the slots it was
    // given before it reports the bad one, so the caller finds NULL and not an old pointer. The
    // failure also sets a new text for the next step to clear.
    ASSERT_EQ(library->pkceNew(&slot, nullptr), QN_E_BAD_ARGUMENT);
    EXPECT_EQ(slot, nullptr);
    // ASSERT stops the test on failure, so that takeText below is reached only with a text the
    // export has written.
    ASSERT_EQ(library->batteryJson(&slot), QN_OK);
    library.takeText(slot);
    // The success of qn_battery_json has removed the text left by the failed qn_pkce_new, and
    // handing the result back has not set a new one.
    EXPECT_EQ(library.lastError(), std::nullopt);
}

} // namespace
} // namespace quorlan::native::test
