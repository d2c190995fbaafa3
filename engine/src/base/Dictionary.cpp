// The engine dictionary's storage and reference handling.
#include "engine/base/Dictionary.h"

namespace engine {

// Maps string keys to reference-counted objects and holds one reference for each stored value.
// Storing retains, while replacing or removing releases the old value once the map is up to date.
Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary::~Dictionary() { removeAllObjects(); }

void Dictionary::setObject(Ref* value, const std::string& key) {
    if (!value) {
        // Storing null means removing the key, so no null value enters the map here.
        removeObjectForKey(key);
        return;
    }
    value->retain(); // before any release, in case the same value is stored again
    // An existing key is left untouched by try_emplace, so the old value can still be read and
    // released.
    auto [it, inserted] = m_objects.try_emplace(key, value);
    if (!inserted) {
        Ref* old = it->second;
        it->second = value;
        old->release();
    }
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = m_objects.find(key);
    return it == m_objects.end() ? nullptr : it->second;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = m_objects.find(key);
    if (it == m_objects.end()) return;
    Ref* old = it->second;
    m_objects.erase(it);
    old->release();
}

void Dictionary::removeAllObjects() {
    std::map<std::string, Ref*> old;
    // Destructors run by the releases see an empty map.
    old.swap(m_objects);
    for (auto& entry : old) entry.second->release();
}

// Keys come out sorted, as std::map keeps them.
std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_objects.size());
    for (const auto& entry : m_objects) keys.push_back(entry.first);
    return keys;
}

} // namespace engine
