// The director: the running scene and scene changes, the frame step, the view and the design
// resolution, and the owner of the scheduler, the action manager, the touch dispatcher and the
// game-thread task queue.
//
// One frame (stepFrame), in this order: the game-thread tasks queued since the last frame (arrival
// order); the scheduler with dt x the global time scale (actions, then per-frame updates, then
// interval selectors); a scene change asked for during the frame; the draw (beginFrame, visit of the
// running scene, endFrame on the installed renderer, nothing without one); the autorelease pool.
#pragma once

#include <memory>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"

namespace engine {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy {
    ExactFit, // the design size is stretched over the whole view, no border
};

class Director {
public:
    static constexpr float kDesignWidth = 1136.0f;
    static constexpr float kDesignHeight = 640.0f;

    static Director* getInstance();

    // --- scenes -------------------------------------------------------------------------------
    // Shows the first scene (from the next frame on) and starts the animation.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of this frame's scheduler step; the old one exits and
    // is cleaned up. With a transition scene the change runs through it. Asking again before the
    // change happens keeps only the last request; asking while a transition runs completes that
    // transition first.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // True from the start of a transition to its end.
    bool isTransitionRunning() const;

    // --- frames -------------------------------------------------------------------------------
    // One frame with an explicit frame time (seconds), whatever the animation state.
    void stepFrame(float dt);
    // One frame timed by the clock, as the platform's render callback calls it; does nothing but
    // the queued tasks while the animation is stopped.
    void mainLoop();
    void stopAnimation();
    // The first frame after a start counts 0 s, so a pause does not arrive as one long frame.
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // Paused: frames still run tasks, draw and drain the pool, but the scheduler does not advance.
    void pause() { m_paused = true; }
    void resume();
    bool isPaused() const { return m_paused; }
    // Ends the director at the next frame: the scene exits and is released, everything scheduled,
    // every action and every touch delegate is dropped, the animation stops. The platform quits
    // when it sees hasEnded(); a later runWithScene starts afresh.
    void end() { m_endRequested = true; }
    bool hasEnded() const { return m_ended; }
    // The frame time source of mainLoop (tests and the host may replace it): seconds, monotonic.
    void setClock(std::function<double()> clock);

    // Frame statistics: counted always, shown by the renderer when the flag is on.
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }
    std::uint64_t getTotalFrames() const { return m_totalFrames; }
    // The dt of the last frame (before the time scale), and frames per second over the last second.
    float getDeltaTime() const { return m_deltaTime; }
    float getFrameRate() const { return m_frameRate; }
    // Depth testing wish for the renderer (the game switches it off).
    void setDepthTest(bool on) { m_depthTest = on; }
    bool isDepthTest() const { return m_depthTest; }

    // --- view and design resolution -----------------------------------------------------------
    // The drawing surface in pixels. Until it is set the view is taken to be the design size.
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return m_frameSize; }
    bool hasFrameSize() const { return m_hasFrameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The design size (what scenes and layers cover).
    Size getWinSize() const { return m_designSize; }
    // The part of the design space that is on screen; exact fit shows all of it from (0, 0).
    Size getVisibleSize() const { return m_designSize; }
    Point getVisibleOrigin() const { return m_visibleOrigin; }
    // Lets tests place the visible origin as a wider screen would.
    void setVisibleOrigin(const Point& origin) { m_visibleOrigin = origin; }
    // Texture pixels per point of art: 1, the art is made for the design resolution.
    float getContentScaleFactor() const { return 1.0f; }
    // Pixels per design point on each axis.
    float getViewScaleX() const;
    float getViewScaleY() const;
    // View pixels (origin upper left, y down) to design points (origin lower left, y up) and back.
    Point convertToDesign(const Point& viewPoint) const;
    Point convertToView(const Point& designPoint) const;

    // --- subsystems ---------------------------------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    TaskQueue& getTaskQueue() { return m_taskQueue; }
    // Queues work for the start of the next frame; callable from any thread.
    void runOnGameThread(TaskQueue::Task task) { m_taskQueue.post(std::move(task)); }
    // Platform pointer events in view pixels (the host and the JNI entries call these).
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

    // The renderer the frame draws through; not owned (the caller keeps it alive until it installs
    // another or null). Null: frames draw nothing.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }

    // Cached data: owners of caches (textures, sprite frames) add a hook that purges theirs;
    // purgeCachedData runs every hook in the order they were added.
    int addPurgeHook(std::function<void()> hook);
    void removePurgeHook(int id);
    void purgeCachedData();

private:
    friend class TransitionScene;
    Director();
    ~Director() = delete;

    void setNextScene();
    void completeTransition();
    void drawScene();
    void purgeDirector();
    void countFrame();

    RefPtr<Scene> m_runningScene;                 // the scene on screen (retained)
    RefPtr<Scene> m_nextScene;                    // the scene asked for, switched to after the scheduler
    RefPtr<Scheduler> m_scheduler;                // per-frame work
    RefPtr<ActionManager> m_actionManager;        // actions (an update of m_scheduler)
    std::unique_ptr<TouchDispatcher> m_touchDispatcher; // touch routing
    TaskQueue m_taskQueue;                        // work handed over by other threads
    Renderer* m_renderer = nullptr;               // draws the frame, or null (not owned)

    bool m_animating = false;                     // mainLoop runs frames
    bool m_paused = false;                        // the scheduler does not advance
    bool m_endRequested = false;                  // end() was called; purge at the next frame
    bool m_ended = false;                         // purged; waiting for a new runWithScene
    bool m_nextDeltaZero = true;                  // the next clocked frame counts 0 s
    double m_animationInterval = 1.0 / 60.0;      // wished seconds per frame
    std::function<double()> m_clock;              // seconds, monotonic
    double m_lastFrameTime = 0.0;                 // clock reading of the last clocked frame
    float m_deltaTime = 0.0f;                     // dt of the last frame
    std::uint64_t m_totalFrames = 0;              // frames stepped since start
    float m_frameRate = 0.0f;                     // frames per second, refreshed every second
    double m_rateTime = 0.0;                      // frame time summed for the rate
    unsigned int m_rateFrames = 0;                // frames counted for the rate
    bool m_displayStats = false;                  // the renderer shows the statistics
    bool m_depthTest = false;                     // depth testing wish

    Size m_frameSize{kDesignWidth, kDesignHeight};  // view size in pixels
    bool m_hasFrameSize = false;                  // the platform has set the view size
    Size m_designSize{kDesignWidth, kDesignHeight}; // design resolution
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit; // how the design maps onto the view
    Point m_visibleOrigin;                        // design point at the lower-left screen corner

    struct PurgeHook {
        int id;                                   // handle for removal
        std::function<void()> hook;               // purges one cache
    };
    std::vector<PurgeHook> m_purgeHooks;          // in the order they were added
    int m_nextHookId = 1;                         // next handle
};

} // namespace engine
