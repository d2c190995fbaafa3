// The engine array: an ordered, reference-counted list of engine objects that retains what it holds.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Holds one reference to each element for as long as the element is in the array; the same object
// may appear several times (it is then retained once per appearance). Null elements are refused.
class Array : public Ref {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // New, autoreleased arrays.
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);
    // A shallow copy: the same elements, retained again.
    static Array* createWithArray(const Array* other);

    ~Array() override;

    std::size_t count() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }
    // The element at an index, or null (with a log line) when the index is outside the array.
    Ref* objectAtIndex(std::size_t index) const;
    // The element at an index as a T, or null when it is outside the array or of another class.
    template <class T>
    T* objectAt(std::size_t index) const { return dynamic_cast<T*>(objectAtIndex(index)); }
    // The last element, or null when empty.
    Ref* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }
    // Index of the first appearance, or npos.
    std::size_t indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    // Inserts before the element at `index`; an index past the end appends.
    void insertObject(Ref* object, std::size_t index);
    void replaceObjectAtIndex(std::size_t index, Ref* object);
    void exchangeObjectAtIndex(std::size_t first, std::size_t second);
    // Removes the first appearance of the object (nothing when absent).
    void removeObject(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    void removeAllObjects();
    void reverseObjects();

    // Walks the elements in order. Do not change the array while walking it; walk a copy
    // (createWithArray) when the walk may add or remove elements.
    std::vector<Ref*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_objects.end(); }

protected:
    Array() = default;

private:
    std::vector<Ref*> m_objects; // the elements, each holding one reference of ours
};

} // namespace engine
