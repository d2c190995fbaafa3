// Reference counting for engine objects: retain, release, autorelease, and a strong pointer.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Base of every reference-counted engine object. A new object holds one reference, owned by its
// creator; `autorelease` hands that reference to the current autorelease pool, which gives it up
// at the end of the frame. The count is not atomic: engine objects live on the game thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Queues one release for the end of the frame and returns this object.
    Ref* autorelease();
    unsigned int retainCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int m_referenceCount = 1; // references held; the object dies when it reaches 0
};

// Holds one strong reference to a Ref-derived object; for walks over lists whose members may
// remove themselves, and for members that must outlive a call.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object) { if (m_object) m_object->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~RefPtr() { if (m_object) m_object->release(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset(T* object = nullptr) { *this = RefPtr(object); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_object == b.m_object; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a.m_object != b.m_object; }

private:
    T* m_object = nullptr; // the referenced object, or null
};

} // namespace engine
