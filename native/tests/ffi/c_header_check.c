/* The public header as a plain C11 file sees it: it compiles, and every
   export has the signature the application binds. Nothing is linked: the
   checks are unevaluated. */
#include "quorlan_native.h"

/* The operand of _Generic is never evaluated, so the macro needs only the declaration of the
   function. It picks 1 when the pointer type matches the given type and 0 otherwise. A wrong
   signature therefore compiles and shows up as a zero in the sum of checks below. */
#define SAME_TYPE(function, type) _Generic((&function), type : 1, default : 0)

/* The one shape shared by protect, unprotect, seal and open: input, its length, the slot for the
   output pointer, the slot for the output length. */
typedef int32_t (*bytes_export)(const uint8_t *, size_t, uint8_t **, size_t *);

/* library_surface_test.cpp declares this same signature as extern "C". The linker compares only
   the name, so the two declarations have to change together. */
int quorlan_native_header_matches(void);

/* The result is 1 only when every comparison holds. A 0 does not tell which one failed. A new
   export needs its own term here, because nothing enumerates the header. */
int quorlan_native_header_matches(void) {
    return SAME_TYPE(qn_version, const char *(*)(void)) &&
           SAME_TYPE(qn_last_error, char *(*)(void)) && SAME_TYPE(qn_free, void (*)(char *)) &&
           SAME_TYPE(qn_free_bytes, void (*)(uint8_t *, size_t)) &&
           SAME_TYPE(qn_protect, bytes_export) && SAME_TYPE(qn_unprotect, bytes_export) &&
           SAME_TYPE(qn_seal, bytes_export) && SAME_TYPE(qn_open, bytes_export) &&
           SAME_TYPE(qn_pkce_new, int32_t(*)(char **, char **)) &&
           SAME_TYPE(qn_prove, int32_t(*)(int64_t, const char *, char **)) &&
           SAME_TYPE(qn_battery_json, int32_t(*)(char **)) &&
           SAME_TYPE(qn_away_now, int32_t(*)(void)) &&
           SAME_TYPE(qn_proxy_for, int32_t(*)(const char *, char **)) &&
           SAME_TYPE(qn_startup, int32_t(*)(int32_t, const char *const *)) &&
           SAME_TYPE(qn_register_protocol, int32_t(*)(const char *)) &&
           SAME_TYPE(qn_uninstall_legacy, int32_t(*)(char **)) &&
           SAME_TYPE(qn_update_check, int32_t(*)(const char *, const char *, char **)) &&
           SAME_TYPE(qn_update_download, int32_t(*)(void)) &&
           SAME_TYPE(qn_update_progress, int32_t(*)(void)) &&
           SAME_TYPE(qn_update_apply_restart, int32_t(*)(void)) &&
           SAME_TYPE(qn_init, int32_t(*)(intptr_t, const char *)) &&
           SAME_TYPE(qn_lock_enter, int32_t(*)(char **)) &&
           SAME_TYPE(qn_lock_enter_ex, int32_t(*)(uint32_t, char **)) &&
           SAME_TYPE(qn_lock_exit, int32_t(*)(void)) && SAME_TYPE(qn_heartbeat, int32_t(*)(void)) &&
           SAME_TYPE(qn_keep_awake, int32_t(*)(int32_t)) &&
           SAME_TYPE(qn_precheck_json, int32_t(*)(char **)) &&
           SAME_TYPE(qn_precheck_json_ex, int32_t(*)(uint32_t, char **)) &&
           SAME_TYPE(qn_close_app, int32_t(*)(const char *)) && QN_LOCK_STRICT == 1u &&
           QN_OK == 0 && QN_E_BAD_ARGUMENT == -1 && QN_E_INTERNAL == -99;
}
