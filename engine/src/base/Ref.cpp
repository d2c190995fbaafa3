// Reference counting and the autorelease pool stack.
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ENGINE_ASSERT(m_referenceCount > 0, "retain of a dead object");
    ++m_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(m_referenceCount > 0, "release of a dead object");
    if (m_referenceCount == 0) return;
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

namespace {
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}
} // namespace

AutoreleasePool::AutoreleasePool() : m_pushed(true) { poolStack().push_back(this); }

AutoreleasePool::AutoreleasePool(FramePoolTag) {}

AutoreleasePool::~AutoreleasePool() {
    drain();
    if (m_pushed) {
        auto& stack = poolStack();
        auto it = std::find(stack.begin(), stack.end(), this);
        if (it != stack.end()) stack.erase(it);
    }
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (!stack.empty()) return *stack.back();
    // The frame pool lives for the whole process and is never destroyed, so objects still in it
    // at exit are not released during static destruction.
    static AutoreleasePool* framePool = new AutoreleasePool(FramePoolTag{});
    return *framePool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing can autorelease more objects into this pool; keep going until it stays empty.
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
