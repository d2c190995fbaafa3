// Member-function callbacks: a target object plus a pointer to one of its member functions, the way
// game code hands callbacks to buttons, actions, the scheduler and the notification centre.
#pragma once

#include <type_traits>

namespace engine {

class Ref;
class Node;

// The four shapes of member callback the engine calls. A null selector means "no call".
using VoidSelector = void (Ref::*)();          // no argument
using NodeSelector = void (Ref::*)(Node*);     // with the node that runs the action
using ObjectSelector = void (Ref::*)(Ref*);    // with the sender (menu items, notifications)
using UpdateSelector = void (Ref::*)(float);   // with the elapsed time (scheduler)

// Turns a member function of any Ref-derived class into the engine's selector type:
// `engine::selector(&TitleScene::nextScene)`. The target passed along with it must be an object of
// that class (or derived from it).
template <class T>
VoidSelector selector(void (T::*method)()) {
    static_assert(std::is_base_of_v<Ref, T>, "selector targets derive from engine::Ref");
    return static_cast<VoidSelector>(method);
}
template <class T>
NodeSelector selector(void (T::*method)(Node*)) {
    static_assert(std::is_base_of_v<Ref, T>, "selector targets derive from engine::Ref");
    return static_cast<NodeSelector>(method);
}
template <class T>
ObjectSelector selector(void (T::*method)(Ref*)) {
    static_assert(std::is_base_of_v<Ref, T>, "selector targets derive from engine::Ref");
    return static_cast<ObjectSelector>(method);
}
template <class T>
UpdateSelector selector(void (T::*method)(float)) {
    static_assert(std::is_base_of_v<Ref, T>, "selector targets derive from engine::Ref");
    return static_cast<UpdateSelector>(method);
}

} // namespace engine
