/*
 * Keeps one heap-allocated string per thread behind a single pthread key, which is created on
 * first use. set() reuses the thread's string if there is one, clear() deletes it, and the key's
 * destructor deletes what is left when the thread exits.
 */
#include "ffi/last_error.h"

#include <new>
#include <pthread.h>

namespace quorlan::native {
namespace {

pthread_key_t gKey;
pthread_once_t gKeyOnce = PTHREAD_ONCE_INIT;

void destroyText(void *text) {
    delete static_cast<std::string *>(text);
}

pthread_key_t key() {
    pthread_once(&gKeyOnce, [] { pthread_key_create(&gKey, &destroyText); });
    return gKey;
}

} // namespace

void LastError::clear() {
    auto *text = static_cast<std::string *>(pthread_getspecific(key()));
    if (text == nullptr)
        return;
    // Emptied before the delete, so the slot never holds a freed pointer.
    pthread_setspecific(key(), nullptr);
    delete text;
}

void LastError::set(std::string text) {
    if (auto *current = static_cast<std::string *>(pthread_getspecific(key()))) {
        *current = std::move(text);
        return;
    }
    auto *stored = new std::string(std::move(text));
    if (pthread_setspecific(key(), stored) != 0) {
        delete stored;
        throw std::bad_alloc();
    }
}

const std::string *LastError::get() {
    return static_cast<const std::string *>(pthread_getspecific(key()));
}

} // namespace quorlan::native
