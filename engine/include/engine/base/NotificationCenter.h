// The notification centre: observers register a member function under a name and are called when
// something posts that name (the game listens for "event_come_to_foreground").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Selector.h"

namespace engine {

class Ref;

// Observers are not retained: an observer removes itself before it dies. Game thread only.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // Registers (target, selector) for the name. With a sender given, only posts carrying that
    // object reach the observer. Registering the same target and name twice keeps one observer.
    void addObserver(Ref* target, ObjectSelector selector, const std::string& name, Ref* sender = nullptr);
    // The same with a plain function; `target` still identifies the observer for removal.
    void addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                     Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of the target and returns how many there were.
    int removeAllObservers(Ref* target);
    // Calls every observer of the name in registration order, with `object` as the argument.
    // Observers added during a post wait for the next post; observers removed during it are skipped.
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(Ref* target, const std::string& name) const;

private:
    struct Observer {
        std::uint64_t id;                    // registration number, for walks that outlive removals
        Ref* target;                         // the observer (not retained)
        ObjectSelector selector;             // member to call, or null when `callback` is used
        std::function<void(Ref*)> callback;  // plain function to call instead
        std::string name;                    // the notification it waits for
        Ref* sender;                         // only posts with this object, or null for all
    };
    const Observer* find(std::uint64_t id) const;

    std::vector<Observer> m_observers; // in registration order
    std::uint64_t m_nextId = 1;        // next registration number
};

} // namespace engine
