// The host's Java side: a JVM started from the JDK's libjvm with the stand-in classes, the game
// library loaded into it as the device loads it, and the engine's renderer entries called through it.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace host {

class JavaSide {
public:
    JavaSide() = default;
    JavaSide(const JavaSide&) = delete;
    JavaSide& operator=(const JavaSide&) = delete;

    // Loads libjvm (from $JAVA_HOME when set, else the JDK the project was built with) and creates
    // the JVM with `classPath`. False with `error` set when there is no JVM to be had.
    bool start(const std::string& classPath, std::string& error);
    // System.load of the library: the JVM calls its JNI_OnLoad and binds its exports by name.
    bool loadLibrary(const std::string& path, std::string& error);

    // The stand-in's script and state.
    void setStandIn(const std::string& key, const std::string& value);
    // Has a Java thread call the static method `method` of `dottedClass` with the arguments (as
    // text, converted to the parameter types); false when no such method takes that many.
    bool callJavaLater(const std::string& dottedClass, const std::string& method, const std::vector<std::string>& args);
    void setEcho(bool on);
    bool quitRequested();

    // The engine's Java renderer and helper entries. Each returns false when the call threw
    // (an export missing from the library, for instance); the exception is logged to `lastError`.
    bool setPaths(const std::string& assets, const std::string& data);
    // The faces tried for characters a label's font lacks, "FILE" or "FILE#FACE" each.
    bool setFallbackFonts(const std::vector<std::string>& faces);
    bool setFixedFrameTime(float seconds);
    bool setRandomSeed(unsigned long long seed);
    bool setClock(long long secondsSince1970);
    // The stand-in's delays count in frames: advanceFrameClock after each frame, settleFrameClock
    // before the next, so the callbacks due by then have run.
    void useFrameClock(bool on);
    void advanceFrameClock(long long micros);
    bool settleFrameClock();
    bool surfaceCreated(int width, int height);
    bool drawFrame();
    // Whether the next frames are drawn (host-only export; they are stepped either way).
    bool setDrawing(bool drawing);
    bool touchBegin(int id, float x, float y);
    bool touchEnd(int id, float x, float y);
    bool touchMove(int id, float x, float y);
    bool touchCancel(int id, float x, float y);
    bool pause();
    bool resume();
    // The back key as the activity reports it: the export is called from a Java thread.
    bool backKey();
    // The host's screens that no scene state reaches: the names the library takes, and opening one
    // (false when the call failed or the library has no screen of that name).
    bool screenNames(std::string& names);
    bool openScreen(const std::string& name);
    // A cloud save as the cloud service starts one: the running map screen's option pop-up writes
    // its blob and sends it to the stand-in, which keeps it as the data folder's "cloud_save.bin".
    bool cloudSave();
    // What the screen shows as lines of text (the library's bot view), built on this thread, which
    // is the game thread: call it between frames.
    bool botView(std::string& text);
    // The library's census of live textures by owner: a line of totals, or with `details` that
    // line and one a texture.
    bool memoryCensus(bool details, std::string& text);

    // The storm: `threads` Java threads call the library's Java-side exports at random, drawn from
    // `seed`, with the stand-in's "stormExports" and "stormPauseMicros". False when none was started
    // (no export of those names). stopStorm waits for the threads and gives the calls they made
    // ("total N" then "NAME N" pairs), "" when no storm ran.
    bool startStorm(int threads, unsigned long long seed);
    std::string stopStorm();

    const std::string& lastError() const { return m_lastError; }

private:
    bool callStatic(const char* className, const char* method, const char* signature, ...);
    bool touchArrays(const char* method, int id, float x, float y);
    bool check(const char* what);

    JavaVM* m_vm = nullptr;  // the host's JVM, alive until the process ends
    JNIEnv* m_env = nullptr; // the main thread's environment (the host's game thread)
    std::string m_lastError; // the last Java exception, as text
};

} // namespace host
