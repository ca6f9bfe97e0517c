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
 * with a non-zero len is refused with "input is NULL", and a len over
 * 0xFFFFFFFF with "input is larger than 4 GiB" (QN_E_BAD_ARGUMENT), before
 * the input is read. On QN_OK *out holds a new buffer of *out_len bytes,
 * released with qn_free_bytes(*out, *out_len).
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

/* ---- Initialisation and lockdown -------------------------------------------
 *
 * A lockdown holds on an X11 session: the exam window is made borderless,
 * full screen on its monitor and kept above other windows (EWMH states and
 * Motif hints), the keyboard is actively grabbed so that no window-manager or
 * desktop shortcut fires (keys the lockdown allows are handed on to the exam
 * window), the system and the display are kept awake (a logind inhibitor and
 * the screen saver suspended), and in a strict lockdown other programs'
 * windows that come in front of the exam window are iconified. Exclusion from
 * screen capture has no X11 form and is not done. Without an X11 display (no
 * DISPLAY, a Wayland desktop, the offscreen platform) every export still
 * answers: entry succeeds with a note, key blocking and the guard stay off.
 * The library's own threads: "quorlan-window" (its X connection; window jobs
 * are waited for at most 3 s) and "quorlan-watchdog".
 */

/* Lock flags of qn_lock_enter_ex and qn_precheck_json_ex. */
#define QN_LOCK_NORMAL 0u
#define QN_LOCK_STRICT 1u

/*
 * Binds the library to the program's main window, given as its X11 window
 * id, and keeps app_version (the first one given, exactly as given, for the
 * lockdown proof). Every call replaces the window. The first call starts the
 * window thread and the watchdog. QN_E_BAD_ARGUMENT: "app_version is NULL",
 * "app_version is not valid UTF-8", "app_version is empty" (blank),
 * "hwnd 0x<hex> is not a window" (0, or no such window on the X display;
 * without a display any other value is taken). QN_OK also when the watchdog
 * could not start; the last error then reads "qn_init: watchdog thread failed
 * to start: <reason>".
 */
QN_EXPORT int32_t qn_init(intptr_t hwnd, const char *app_version);

/*
 * Enters a lockdown (flags QN_LOCK_NORMAL or QN_LOCK_STRICT) after the
 * pre-check passes, and keeps its report for qn_prove. *out_precheck_json
 * gets the PrecheckReport JSON (see qn_precheck_json_ex) on QN_OK and also on
 * QN_E_PRECHECK_FAILED; it is freed with qn_free. Checks out_precheck_json,
 * then flags. Entering again while locked restyles again and takes the new
 * flags and report, keeping the window's look saved at the first entry.
 * Failure texts begin with "qn_lock_enter". QN_E_BAD_ARGUMENT: "unknown lock
 * flags 0x<hex>" (before the pre-check runs). QN_E_NOT_INITIALISED: "qn_init
 * has not run in this process". QN_E_PRECHECK_FAILED: "the machine fails the
 * pre-check" (a lockdown already in force stays). QN_OK with a note left as
 * the last error when the window step failed: "qn_lock_enter: fullscreen
 * failed: <reason>" (for instance no X11 display) or "qn_lock_enter: the
 * window thread did not answer"; the lockdown is in force all the same.
 */
QN_EXPORT int32_t qn_lock_enter_ex(uint32_t flags, char **out_precheck_json);

/* qn_lock_enter_ex(QN_LOCK_NORMAL, out_precheck_json). */
QN_EXPORT int32_t qn_lock_enter(char **out_precheck_json);

/*
 * Ends the lockdown: gives the keyboard back, stops the guard, restores the
 * window's saved look and lets the system sleep again unless qn_keep_awake
 * wishes otherwise. Also without a lockdown (then the window only loses its
 * above state). Always QN_OK but after an internal fault.
 */
QN_EXPORT int32_t qn_lock_exit(void);

/*
 * 1 while a lockdown is in force (its heartbeat is stamped), else 0; never
 * negative. The watchdog ends a lockdown when more than 10 s pass without a
 * heartbeat (exactly 10 s does not).
 */
QN_EXPORT int32_t qn_heartbeat(void);

/*
 * The keep-awake wish: non-zero keeps the system and the display awake, 0
 * lets them sleep again once no lockdown holds. Always QN_OK but after an
 * internal fault.
 */
QN_EXPORT int32_t qn_keep_awake(int32_t on);

/*
 * The pre-check of this machine as compact JSON {"ok","displays","remote",
 * "vm","apps":[{"exe","name","closable"}]} written to *out_json and freed
 * with qn_free; QN_OK whatever it finds. "ok" is true with one display
 * (XRandR monitors; one without a display), no remote session (logind's
 * Remote flag, an SSH or XRDP environment), no virtual machine (a marker in
 * the firmware's description under /sys/class/dmi/id, or the CPU's
 * hypervisor flag) and no listed program (communication, remote-control and
 * screen-recording programs, by their Linux and Windows process names, each
 * shown name once). QN_LOCK_STRICT also lists every other program with a
 * titled application window. Checks out_json, then flags; failure texts
 * begin with "qn_precheck_json". A probe that could not be read counts for
 * nothing and is named in a note left as the last error: "qn_precheck_json:
 * could not read <probes>".
 */
QN_EXPORT int32_t qn_precheck_json_ex(uint32_t flags, char **out_json);

/* qn_precheck_json_ex(QN_LOCK_NORMAL, out_json). */
QN_EXPORT int32_t qn_precheck_json(char **out_json);

/*
 * Closes a program by its process name (trimmed, any letter case). A listed
 * program is ended in every process: SIGTERM, then SIGKILL for those still
 * running after a 2 s grace. Another program is asked to close each of its
 * application windows (_NET_CLOSE_WINDOW). QN_E_BAD_ARGUMENT: "exe is NULL",
 * "exe is not valid UTF-8", "exe is empty", "That program is not one the app
 * may close." (a desktop program, this program, or no window to close),
 * "<exe> is still running" (a process outlived SIGKILL), "cannot read the
 * process list". QN_E_NOTHING_TO_DO: "<exe> is not running".
 */
QN_EXPORT int32_t qn_close_app(const char *exe);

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

/* ---- Start-up hooks ------------------------------------------------------ */

/*
 * The program's first call, with its whole argv (argv[0] included). NULL
 * entries are skipped and invalid UTF-8 becomes U+FFFD; argv[0] is dropped.
 * With argc below 1, a NULL argv or only NULL entries, the process's own
 * command line is read instead. When the first argument is one of the
 * installer's hook markers "--install-hook", "--update-hook",
 * "--obsolete-hook" or "--uninstall-hook" followed by a version, the hook
 * runs (install and update: mark the installation with the version and
 * register the quorlan: scheme for this executable; uninstall: remove both;
 * obsolete: nothing; no hook when the version cannot be read) and the process
 * exits with code 0 inside the call, whatever the hook met. Otherwise it
 * returns QN_OK; QN_E_INTERNAL only after an internal fault. No argument is
 * refused.
 */
QN_EXPORT int32_t qn_startup(int32_t argc, const char *const *argv);

/* ---- URL scheme and legacy uninstall ------------------------------------- */

/*
 * Makes exe_path the user's handler of quorlan: links: writes the desktop
 * entry "quorlan-url-handler.desktop" (MimeType x-scheme-handler/quorlan, Exec
 * the quoted, escaped path and %u) under the XDG data home's "applications"
 * folder and names it the default handler in the XDG config home's
 * mimeapps.list, keeping every other line of that file. The path is trimmed
 * of white space first; registering again rewrites the same files.
 * QN_E_BAD_ARGUMENT: "exe_path is NULL", "exe_path is not valid UTF-8",
 * "exe_path is empty", "exe_path contains a quote", "exe_path contains a
 * control character" (nothing is written). QN_E_SYSTEM: "XDG_DATA_HOME and
 * HOME are not set", "XDG_CONFIG_HOME and HOME are not set", "cannot
 * create/read/write <path>: <reason>"; what was written before stays.
 */
QN_EXPORT int32_t qn_register_protocol(const char *exe_path);

/*
 * Looks for an older per-user installation of the 0.1 line and runs its
 * uninstaller. That line was never made for Linux, so the answer is always
 * {"found":false,"ran":false,"exit_code":null}, written to *out_json and
 * freed with qn_free. QN_E_BAD_ARGUMENT: "out_json is NULL".
 */
QN_EXPORT int32_t qn_uninstall_legacy(char **out_json);

/* ---- Updates --------------------------------------------------------------
 *
 * A copy updates itself only when the installer's marker "quorlan.installed"
 * (its line: the installed version) sits beside the program. The feed is the
 * file "releases.<channel>.json" in the folder that feed_url names; packages
 * are fetched from beside it into "quorlan/packages" under the XDG data home,
 * each kept only when its size and SHA-256 match the feed. Requests go
 * through the system proxy for feed_url, handed to each request (the process
 * environment is never changed); proxy variables that the user set when the
 * first check ran are used instead. The check and the download may run on
 * worker threads, at the same time.
 */

/*
 * Asks the feed for a release of channel newer than the installed one. On
 * QN_OK *out_json (freed with qn_free) is the compact JSON
 * {"available":<bool>,"version":<text or null>,"is_delta":<bool>,
 * "bytes":<integer or null>}: "bytes" is the download size, of the deltas
 * when "is_delta". The found update replaces any earlier one (downloaded or
 * not); none is kept when nothing newer exists. Checks out_json, feed_url,
 * channel. QN_E_BAD_ARGUMENT also: "feed_url is not a URL (<reason>)",
 * "feed_url must be http(s)", "channel \"<channel>\" is not a channel name"
 * (the channel, trimmed, must be letters, digits, "-" and "_"; the message
 * shows it as passed, escaped). QN_E_NOT_ALLOWED: "this copy was not
 * installed by the Quorlan installer (<why>)". QN_E_SYSTEM: the feed cannot
 * be fetched or read; the kept update stays as it was.
 */
QN_EXPORT int32_t qn_update_check(const char *feed_url, const char *channel, char **out_json);

/*
 * Downloads the update that the last check found, blocking until done, and
 * verifies it. QN_E_BUSY: "an update download is already running" (that one
 * goes on). QN_E_NOTHING_TO_DO: "qn_update_check has not found an update".
 * QN_E_SYSTEM: the download failed, or a package does not match its size or
 * SHA-256 (it is then not kept).
 */
QN_EXPORT int32_t qn_update_download(void);

/*
 * The running download's progress, 0 to 100, or -1 when none runs (also once
 * qn_update_download has returned, even after success). No frame: touches no
 * last error. Any thread.
 */
QN_EXPORT int32_t qn_update_progress(void);

/*
 * Applies the downloaded update: verifies its packages again, builds the new
 * installation beside the current one, starts a helper that waits for this
 * process to end, swaps the two, runs the new program's update hook and
 * starts it again; then this process exits with code 0 inside the call.
 * Returns only on failure. QN_E_BUSY: "an update is never applied during a
 * lockdown" (checked first), "the update is still downloading".
 * QN_E_NOTHING_TO_DO: "no downloaded update to apply (qn_update_download
 * first)"; a check after a download asks for a new download. QN_E_SYSTEM: a
 * package no longer matches its SHA-256, or the new installation cannot be
 * built or the helper started; the installation is left as it was.
 */
QN_EXPORT int32_t qn_update_apply_restart(void);

#ifdef __cplusplus
}
#endif

#endif /* QUORLAN_NATIVE_H */
