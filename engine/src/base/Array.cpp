// The engine array's storage and reference handling.
#include "engine/base/Array.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// Keeps an ordered list of reference-counted objects, holding one reference per slot, so an object
// added twice is retained twice. Insertion retains and removal releases, always after the list has
// its new content. Null objects are refused, and a bad index is logged or clamped rather than
// used. The create methods return autoreleased arrays, which a caller must retain to keep.
Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(std::size_t capacity) {
    // Reserving only sets memory aside; the array still starts with no objects.
    Array* array = create();
    array->m_objects.reserve(capacity);
    return array;
}

Array* Array::createWithArray(const Array* other) {
    Array* array = create();
    // A null source gives an empty array, not null. The objects are shared and retained, not
    // cloned.
    if (other) array->addObjectsFromArray(other);
    return array;
}

Array::~Array() { removeAllObjects(); }

Ref* Array::objectAtIndex(std::size_t index) const {
    if (index >= m_objects.size()) {
        log("Array: index %zu outside an array of %zu", index, m_objects.size());
        return nullptr;
    }
    return m_objects[index];
}

// Compares addresses, not contents, and finds the first match; npos means not found.
std::size_t Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? npos : static_cast<std::size_t>(it - m_objects.begin());
}

void Array::addObject(Ref* object) {
    if (!object) {
        log("Array: a null object is not added");
        return;
    }
    object->retain();
    m_objects.push_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    // Copy first: `other` may be this array.
    std::vector<Ref*> items = other->m_objects;
    for (Ref* object : items) addObject(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) {
        log("Array: a null object is not inserted");
        return;
    }
    object->retain();
    // An index past the end is clamped, so index 9 in an array of 3 appends at 3.
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_objects.size())), object);
}

void Array::replaceObjectAtIndex(std::size_t index, Ref* object) {
    if (!object || index >= m_objects.size()) {
        log("Array: replacing index %zu of %zu with %s refused", index, m_objects.size(),
            object ? "an object" : "null");
        return;
    }
    object->retain(); // before the release, in case it is the same object
    Ref* old = m_objects[index];
    m_objects[index] = object;
    // Released last, when the slot already holds the new object, in case a destructor runs here.
    old->release();
}

void Array::exchangeObjectAtIndex(std::size_t first, std::size_t second) {
    if (first >= m_objects.size() || second >= m_objects.size()) {
        log("Array: exchange of %zu and %zu outside an array of %zu", first, second, m_objects.size());
        return;
    }
    // Both objects stay in the array, so no reference count changes.
    std::swap(m_objects[first], m_objects[second]);
}

void Array::removeObject(Ref* object) {
    // Removes the first occurrence only; an absent object is ignored without a log line.
    std::size_t index = indexOfObject(object);
    if (index != npos) removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index >= m_objects.size()) {
        log("Array: removal of index %zu outside an array of %zu", index, m_objects.size());
        return;
    }
    Ref* object = m_objects[index];
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    // Released after the array is consistent: the object's destructor may look at the array.
    object->release();
}

void Array::removeLastObject() {
    if (!m_objects.empty()) removeObjectAtIndex(m_objects.size() - 1);
}

void Array::removeAllObjects() {
    std::vector<Ref*> old;
    // Emptied before the releases, so a destructor that looks at this array finds it empty and
    // cannot disturb the loop.
    old.swap(m_objects);
    for (Ref* object : old) object->release();
}

void Array::reverseObjects() { std::reverse(m_objects.begin(), m_objects.end()); }

} // namespace engine
