// The engine dictionary: engine objects by text key, each value retained while it is stored.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Dictionary : public Ref {
public:
    // A new, autoreleased dictionary.
    static Dictionary* create();

    ~Dictionary() override;

    // Stores the value under the key, replacing (and releasing) what was there. A null value
    // removes the key.
    void setObject(Ref* value, const std::string& key);
    // The value under the key, or null.
    Ref* objectForKey(const std::string& key) const;
    template <class T>
    T* objectForKeyAs(const std::string& key) const { return dynamic_cast<T*>(objectForKey(key)); }
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::size_t count() const { return m_objects.size(); }
    // The keys in ascending order.
    std::vector<std::string> allKeys() const;

    // Walks (key, value) pairs in key order. Do not change the dictionary while walking it.
    std::map<std::string, Ref*>::const_iterator begin() const { return m_objects.begin(); }
    std::map<std::string, Ref*>::const_iterator end() const { return m_objects.end(); }

protected:
    Dictionary() = default;

private:
    std::map<std::string, Ref*> m_objects; // values by key, each holding one reference of ours
};

} // namespace engine
