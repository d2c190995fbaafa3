// Observer registration and posting for the notification centre.
#include "engine/base/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

// Keeps one process-wide list of observers and calls those whose name and sender match a posted
// notification. Registrations get rising numbers and are appended, so the list stays sorted by
// number, which the lookup during posting relies on. Observers are called in the order they
// registered.
NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: observers may still be registered while statics are torn down.
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(Ref* target, ObjectSelector selector, const std::string& name, Ref* sender) {
    // One registration per target and name: a second is ignored even if its selector or sender
    // differs.
    if (!target || !selector || hasObserver(target, name)) return;
    m_observers.push_back(Observer{m_nextId++, target, selector, {}, name, sender});
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                                     Ref* sender) {
    if (!target || !callback || hasObserver(target, name)) return;
    m_observers.push_back(Observer{m_nextId++, target, nullptr, std::move(callback), name, sender});
}

// Matches target and name only, whatever sender was registered. The remaining order is preserved,
// which find() needs.
void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const Observer& o) { return o.target == target && o.name == name; }),
                      m_observers.end());
}

int NotificationCenter::removeAllObservers(Ref* target) {
    auto first = std::remove_if(m_observers.begin(), m_observers.end(),
                                [&](const Observer& o) { return o.target == target; });
    // remove_if moves the kept entries to the front, so the tail length is the number removed: 5
    // entries with 2 matches leave `first` at 3.
    int removed = static_cast<int>(m_observers.end() - first);
    m_observers.erase(first, m_observers.end());
    return removed;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const Observer& o) { return o.target == target && o.name == name; });
}

const NotificationCenter::Observer* NotificationCenter::find(std::uint64_t id) const {
    // A binary search, valid only while m_observers is sorted by id.
    auto it = std::lower_bound(m_observers.begin(), m_observers.end(), id,
                               [](const Observer& o, std::uint64_t value) { return o.id < value; });
    return it != m_observers.end() && it->id == id ? &*it : nullptr;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers may add or remove observers while they run; walk the registration numbers taken
    // now and look each one up again before calling it.
    std::vector<std::uint64_t> ids;
    for (const Observer& o : m_observers) {
        // Without a sender the observer hears every object; otherwise only the one it named.
        if (o.name == name && (!o.sender || o.sender == object)) ids.push_back(o.id);
    }
    for (std::uint64_t id : ids) {
        const Observer* observer = find(id);
        // Removed by an earlier observer in this round. Observers added meanwhile are not in `ids`
        // and wait for the next post.
        if (!observer) continue;
        if (observer->selector) {
            // Copied out first, since the call may change the vector and leave `observer`
            // dangling.
            Ref* target = observer->target;
            ObjectSelector selector = observer->selector;
            (target->*selector)(object);
        } else {
            std::function<void(Ref*)> callback = observer->callback; // may be removed while it runs
            callback(object);
        }
    }
}

} // namespace engine
