// Owns one JNI local reference of the current thread and deletes it when it goes out of scope.
#pragma once

#include <jni.h>

#include <utility>

namespace engine {

template <typename T>
class JniLocalRef {
public:
    JniLocalRef() = default;
    JniLocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
    ~JniLocalRef() { reset(); }
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef(JniLocalRef&& other) noexcept
        : m_env(other.m_env), m_ref(std::exchange(other.m_ref, nullptr)) {}
    JniLocalRef& operator=(JniLocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            m_env = other.m_env;
            m_ref = std::exchange(other.m_ref, nullptr);
        }
        return *this;
    }

    T get() const { return m_ref; }
    explicit operator bool() const { return m_ref != nullptr; }
    // Gives the reference up without deleting it.
    T release() { return std::exchange(m_ref, nullptr); }
    void reset() {
        if (m_ref && m_env) m_env->DeleteLocalRef(m_ref);
        m_ref = nullptr;
    }

private:
    JNIEnv* m_env = nullptr; // the environment the reference belongs to
    T m_ref = nullptr;       // the owned local reference, or null
};

} // namespace engine
