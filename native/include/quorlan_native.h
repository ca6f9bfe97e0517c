/*
 * quorlan_native: the native services of Quorlan as a flat C interface.
 *
 * Every text crossing this interface is UTF-8. Texts and buffers that an
 * export returns belong to the caller and are released with qn_free or
 * qn_free_bytes.
 */
#ifndef QUORLAN_NATIVE_H
#define QUORLAN_NATIVE_H

#include <stdint.h>

#if defined(QN_BUILDING_LIBRARY)
#define QN_EXPORT __attribute__((visibility("default")))
#else
#define QN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version text, "0.3.2". Static storage: never freed. */
QN_EXPORT const char *qn_version(void);

#ifdef __cplusplus
}
#endif

#endif /* QUORLAN_NATIVE_H */
