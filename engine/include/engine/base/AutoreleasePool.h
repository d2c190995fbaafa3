// The autorelease pools: objects handed over by `Ref::autorelease` lose that reference when the
// pool drains, which the director does at the end of every frame.
#pragma once

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // Pushes a pool that collects autoreleased objects until it is destroyed (tests, tools).
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The innermost live pool; the process-wide frame pool when no other exists.
    static AutoreleasePool& current();

    void addObject(Ref* object);
    // Releases every collected object once (an object added twice is released twice).
    // Objects autoreleased while draining are released in the same drain.
    void drain();
    size_t size() const { return m_objects.size(); }
    bool contains(const Ref* object) const;

private:
    struct FramePoolTag {};
    explicit AutoreleasePool(FramePoolTag);

    std::vector<Ref*> m_objects; // pending releases, in autorelease order
    bool m_pushed = false;       // true for pools on the stack (not the frame pool)
};

} // namespace engine
