// The two-phase construction the library's classes share: allocate with the defaults, initialise,
// and autorelease on success or delete and give null on failure.
#pragma once

#include <utility>

template <class T, class Init>
T* createInitialised(Init&& init) {
    T* object = new T();
    if (!std::forward<Init>(init)(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}
