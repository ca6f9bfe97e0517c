/*
 * quorlan_native: the native services of Quorlan as a flat C interface.
 *
 * Conventions shared by every export (read these once):
 *
 * Texts.     Every text argument is a NUL-terminated UTF-8 text owned by the
 *            caller and only read during the call. A NULL text is refused
 *            with QN_E_BAD_ARGUMENT and "<name> is NULL"; bytes that are not
 *            strictly valid UTF-8 are refused with "<name> is not valid
 *            UTF-8".
 *
 * Out slots. An out slot is a pointer to the caller's variable. Before any
 *            check, every non-NULL out slot is cleared: text and byte slots
 *            to NULL, size slots to 0. A slot is written only when the export
 *            returns QN_OK. A NULL slot pointer is refused with
 *            QN_E_BAD_ARGUMENT and "<slot name> is NULL".
 *
 * Ownership. A text handed out through a text slot, and the text returned by
 *            qn_last_error, is a separate allocation that belongs to the
 *            caller, who releases it with qn_free exactly once. A buffer
 *            handed out through a byte slot belongs to the caller, who
 *            releases it with qn_free_bytes and the length received in the
 *            matching size slot. An empty buffer is reported with length 0
 *            and a non-NULL pointer that must not be read (qn_free_bytes
 *            ignores it). The library keeps no pointer into caller memory
 *            after a call returns.
 *
 * Status.    Exports that can fail return an int32_t status: QN_OK or one of
 *            the negative QN_E_* codes below. On failure the calling thread's
 *            last-error text is "<export name>: <message>"; read it with
 *            qn_last_error on the same thread before the next call into the
 *            library, because every status-returning export (and
 *            qn_away_now) clears it when it starts. No exception, signal or
 *            dialog ever leaves the library: an internal fault is
 *            QN_E_INTERNAL with "<export name>: panic: <what>".
 *
 * Threads.   Every export may be called from any thread, several at once.
 */
#ifndef QUORLAN_NATIVE_H
#define QUORLAN_NATIVE_H

#include <stddef.h>
#include <stdint.h>

#if defined(QN_BUILDING_LIBRARY)
#define QN_EXPORT __attribute__((visibility("default")))
#else
#define QN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define QN_OK 0
#define QN_E_BAD_ARGUMENT (-1)    /* an argument was refused */
#define QN_E_NOT_INITIALISED (-2) /* qn_init has not run in this process */
#define QN_E_NOT_LOCKED (-3)      /* no lockdown is in force */
#define QN_E_PRECHECK_FAILED (-4) /* the machine fails the pre-check */
#define QN_E_CRYPTO (-5)          /* protection, sealing or opening failed */
#define QN_E_SYSTEM (-6)          /* a system or file failure */
#define QN_E_NOT_ALLOWED (-7)     /* the installation does not allow it */
#define QN_E_NO_PROOF_KEY (-8)    /* this build has no usable proof key */
#define QN_E_NOTHING_TO_DO (-9)   /* nothing to do */
#define QN_E_BUSY (-10)           /* busy, or refused for now */
#define QN_E_INTERNAL                                                                              \
    (-99) /* an internal fault, or an output that                                                  \
             cannot be handed over */

/* ---- Frame ------------------------------------------------------------ */

/*
 * The library's version text, "0.2.0". Static storage: the caller never
 * frees it. Touches no state (the last error is left as it is).
 */
QN_EXPORT const char *qn_version(void);

/*
 * A new copy of the calling thread's last-error text ("<export>: <message>",
 * any NUL byte in it replaced by a space), or NULL when the thread has none
 * or the copy cannot be made. Reading does not clear it. The caller frees the
 * copy with qn_free.
 */
QN_EXPORT char *qn_last_error(void);

/*
 * Releases one text handed out by the library (an out text or a
 * qn_last_error copy). NULL is ignored. Never changes the last error.
 */
QN_EXPORT void qn_free(char *text);

/*
 * Releases one buffer handed out by the library, given with the length the
 * call reported. The buffer is wiped before it is released. A NULL pointer or
 * a length of 0 is ignored. Never changes the last error.
 */
QN_EXPORT void qn_free_bytes(uint8_t *data, size_t len);

/* ---- Protection and sealing ---------------------------------------------
 *
 * All four take (input, len, out, out_len) and check, in this order: out,
 * out_len, input. A NULL input with len 0 is an empty input; a NULL input
 * with a non-zero len is refused with "input is NULL". On QN_OK *out holds a
 * new buffer of *out_len bytes, released with qn_free_bytes(*out, *out_len).
 */

/*
 * Protects input for the current user (AES-256-GCM under the user's own key
 * file, created on first use with mode 0600 in a 0700 folder). The output is
 * opaque and opens only with qn_unprotect for the same user.
 * QN_E_BAD_ARGUMENT: a slot or input refused, or "input is larger than
 * 4 GiB". QN_E_CRYPTO: "protect failed: <reason>".
 */
QN_EXPORT int32_t qn_protect(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len);

/*
 * Reverses qn_protect. QN_E_BAD_ARGUMENT as qn_protect. QN_E_CRYPTO:
 * "unprotect failed: <reason>" (not a protected blob, another user's, or
 * altered).
 */
QN_EXPORT int32_t qn_unprotect(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len);

/*
 * Seals input under the per-user data key ("key.bin" in the data folder:
 * QUORLAN_DATA_DIR when set and not empty, else "Quorlan" in the XDG data
 * home). The key is created on first use and never replaced. The output is
 * the 12-byte nonce, the ciphertext and the 16-byte tag: always len + 28
 * bytes. QN_E_CRYPTO: "AES-GCM encryption failed", or key.bin cannot be
 * unprotected ("unprotect failed: ..."; "key.bin holds a <n>-byte key,
 * expected 32"). QN_E_SYSTEM: no data folder, or "cannot read/create/write
 * <path>: <reason>", or "the OS random generator failed: <reason>".
 */
QN_EXPORT int32_t qn_seal(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len);

/*
 * Opens a qn_seal output; *out_len is len - 28 (possibly 0). QN_E_CRYPTO:
 * "sealed data is <n> bytes, shorter than nonce + tag (28)", "sealed data
 * failed authentication (wrong key or altered)", or a key failure as in
 * qn_seal. QN_E_SYSTEM: as qn_seal.
 */
QN_EXPORT int32_t qn_open(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len);

/* ---- PKCE ------------------------------------------------------------- */

/*
 * A new PKCE pair (RFC 7636, method S256): *out_verifier gets 43 base64url
 * characters of 32 random bytes, *out_challenge the base64url SHA-256 of the
 * verifier. Checks out_verifier, then out_challenge. Both texts are freed
 * with qn_free; on any failure both slots are NULL. QN_E_SYSTEM: "the OS
 * random generator failed: <reason>".
 */
QN_EXPORT int32_t qn_pkce_new(char **out_verifier, char **out_challenge);

/* ---- Lockdown proof ----------------------------------------------------- */

/*
 * The lockdown proof for attempt and nonce: the compact JSON object
 * {"key_id","mac","app_version","precheck"} (all strings; "mac" is 64
 * lower-case hex digits of HMAC-SHA256 under the built-in key), written to
 * *out_proof_json and freed with qn_free. Checks out_proof_json, then nonce.
 * QN_E_NOT_LOCKED: "The app is not locked down." (checked first).
 * QN_E_NOT_INITIALISED: "qn_init has not run in this process".
 * QN_E_NO_PROOF_KEY: "this build has no DESKTOP_PROOF_KEY embedded" or
 * "proof key is not valid hex". QN_E_SYSTEM: the JSON writer's text.
 */
QN_EXPORT int32_t qn_prove(int64_t attempt, const char *nonce, char **out_proof_json);

/* ---- Power and presence --------------------------------------------------- */

/*
 * The battery state as compact JSON {"percent":<0..100 or null>,
 * "charging":<bool>,"has_battery":<bool>}, or the four letters null when the
 * power status cannot be read, written to *out_json and freed with qn_free.
 * "charging" means mains power is connected. QN_E_SYSTEM only when the JSON
 * cannot be written.
 */
QN_EXPORT int32_t qn_battery_json(char **out_json);

/*
 * 1 when the student is away from the exam window (no active window, the
 * active window belongs to another process, or more than one display is
 * attached), else 0. Never negative: 0 also after an internal fault, with the
 * last error set. Clears the last error when it starts.
 */
QN_EXPORT int32_t qn_away_now(void);

/* ---- Proxy look-up --------------------------------------------------------- */

/*
 * The system proxy for url as a PAC-style answer: "DIRECT", or entries
 * "PROXY host:port" joined by "; " and ending in "DIRECT". Written to
 * *out_proxy and freed with qn_free. Answers are kept per scheme, host and
 * port for 300 s. Checks out_proxy, then url. QN_E_BAD_ARGUMENT also for
 * "not a URL (<reason>)", "unsupported URL scheme <scheme>" (only http, https,
 * ws and wss are looked up) and "the URL has no host". A failed system
 * look-up is not an error: the answer is then "DIRECT".
 */
QN_EXPORT int32_t qn_proxy_for(const char *url, char **out_proxy);

#ifdef __cplusplus
}
#endif

#endif /* QUORLAN_NATIVE_H */
