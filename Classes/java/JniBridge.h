// The game's requests to its Java activity: look the activity up through the static "getActivity"
// of the activity class (BuildManager), then call the named method on it. A lookup that fails drops
// the request silently (the engine's JNI helper logs it); every local reference made here is
// deleted and every exception cleared before returning. Requests are made from the game thread.
#pragma once

#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class JniBridge {
public:
    // One argument of a request: an int, a text or bytes (a Java byte array).
    struct Arg {
        Arg(int value) : isText(false), number(value) {}
        Arg(const char* value) : isText(true), text(value ? value : "") {}
        Arg(const std::string& value) : isText(true), text(value) {}
        Arg(const std::vector<std::uint8_t>& value) : isText(false), bytes(&value) {}
        bool isText;      // a text is meant (else an int, or bytes when `bytes` is set)
        int number = 0;   // the int argument
        std::string text; // the text argument (UTF-8)
        const std::vector<std::uint8_t>* bytes = nullptr; // the bytes argument (not owned)
    };

    // Calls an activity method returning void; false when the request was dropped (a lookup failed
    // or the call threw).
    static bool callVoid(const char* method, const char* signature, std::initializer_list<Arg> args = {});
    // Calls an activity method returning int; `result` is set only when the call went through.
    static bool callInt(const char* method, const char* signature, int& result, std::initializer_list<Arg> args = {});
    // Calls an activity method returning a Java string ("" for null); `result` is set only when the
    // call went through.
    static bool callString(const char* method, const char* signature, std::string& result,
                           std::initializer_list<Arg> args = {});
    // Calls a static method of the activity class returning void (no activity lookup).
    static bool callStaticVoid(const char* method, const char* signature, std::initializer_list<Arg> args = {});
};
