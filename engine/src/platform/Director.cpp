// The director's frame, scene switching, view geometry and cache purge hooks.
#include "engine/platform/Director.h"

#include <chrono>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {
namespace {
// Drives the game frame by frame and owns what a frame needs: scheduler, action manager, touch
// dispatcher, task queue and scenes. mainLoop() measures the elapsed time and hands it to
// stepFrame(), which runs posted tasks, updates the scheduler, switches scenes, draws and then
// drains the autorelease pool. Scene requests are merely stored in m_nextScene and take effect at
// that fixed point of the frame; a requested end likewise waits for the next frame and then tears
// everything down in purgeDirector(). View geometry and cache purge hooks stand apart from the
// frame.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
RefPtr<T> adopt(T* fresh) {
    // The RefPtr must take its reference before the creator's is released; the other way round the
    // count would reach zero and delete the object.
    RefPtr<T> held(fresh);
    fresh->release(); // the creator's reference
    return held;
}
} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes in the frame pool and long-lived singletons may outlive static
    // destruction, and they reach the scheduler through us.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(adopt(new Scheduler())),
      m_actionManager(adopt(new ActionManager())),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_clock(&steadySeconds) {
    ActionManager* actions = m_actionManager.get();
    // Actions advance through the scheduler, so pausing the director stops them too. The raw
    // pointer in the callback is backed by m_actionManager.
    m_scheduler->scheduleUpdate(actions, Scheduler::kSystemPriority, false,
                                [actions](float dt) { actions->update(dt); });
    m_touchDispatcher->setPointConverter([this](Point p) { return convertToDesign(p); });
}

// --- scenes ---------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: no scene");
        return;
    }
    if (m_runningScene && !m_ended) {
        log("Director::runWithScene: a scene is already running; replacing it");
    }
    m_ended = false;
    m_endRequested = false;
    // The scene is only queued; it enters during the next stepFrame(). Clearing the end flags
    // above also cancels an end requested but not yet carried out.
    m_nextScene = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: no scene");
        return;
    }
    // Several requests in one frame leave just the last one.
    m_nextScene = scene;
}

bool Director::isTransitionRunning() const {
    auto* transition = dynamic_cast<TransitionScene*>(m_runningScene.get());
    return transition && !transition->isFinished();
}

void Director::completeTransition() {
    // A transition on screen is completed before anything else changes: its outgoing scene goes,
    // its incoming scene becomes the running one.
    auto* transition = dynamic_cast<TransitionScene*>(m_runningScene.get());
    if (!transition) return;
    // Both scenes are held across complete(): the incoming one until it becomes the running scene,
    // the transition until this method returns.
    RefPtr<Scene> in(transition->getInScene());
    RefPtr<Scene> keep = m_runningScene;
    transition->complete();
    m_runningScene = in;
}

void Director::setNextScene() {
    // Taken out first, so a scene requested by a callback during the switch stays queued for the
    // next frame.
    RefPtr<Scene> next = std::move(m_nextScene);
    completeTransition();
    // With nothing queued the call has merely completed a finished transition.
    if (!next || next == m_runningScene) return;

    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        // Compared after completeTransition(), so a second transition into the scene that has just
        // arrived is dropped as well.
        if (transition->getInScene() == m_runningScene.get()) {
            log("Director: a transition to the scene already running is ignored");
            return;
        }
        RefPtr<Scene> outgoing = m_runningScene;
        // The transition becomes the running scene before begin(). The outgoing scene gets no exit
        // or cleanup call here; it is passed to the transition instead.
        m_runningScene = next;
        transition->begin(outgoing.get());
        return;
    }
    RefPtr<Scene> outgoing = std::move(m_runningScene);
    if (outgoing) {
        // The old scene leaves and cleans up completely before the new one enters, and
        // m_runningScene is empty meanwhile.
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    m_runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// --- frames ---------------------------------------------------------------------------------------

void Director::stepFrame(float dt) {
    if (m_endRequested) {
        purgeDirector();
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0f) {
        log("Director: frame time %f taken as 0", static_cast<double>(dt));
        dt = 0.0f;
    }
    m_deltaTime = dt;
    // Tasks run even while the game is paused; the pause holds back the scheduler alone.
    m_taskQueue.runPending();
    if (!m_paused) m_scheduler->update(dt);
    auto* transition = dynamic_cast<TransitionScene*>(m_runningScene.get());
    // Switching after the update and before drawing keeps a scene from being replaced in the
    // middle of its own update, and the new scene is drawn in this same frame.
    if (m_nextScene || (transition && transition->m_finishRequested)) setNextScene();
    drawScene();
    countFrame();
    // Drained last, so objects autoreleased during the update last through the drawing.
    AutoreleasePool::current().drain();
}

void Director::mainLoop() {
    if (m_endRequested) {
        purgeDirector();
        return;
    }
    // Without animation no frame is stepped, but posted tasks still run.
    if (!m_animating) {
        m_taskQueue.runPending();
        return;
    }
    double now = m_clock();
    // The first frame after a start, a resume or a new clock counts as 0 seconds, so the time
    // spent stopped does not arrive as one large step. Otherwise 10.00 to 10.25 gives 0.25.
    double dt = m_nextDeltaZero ? 0.0 : now - m_lastFrameTime;
    m_nextDeltaZero = false;
    m_lastFrameTime = now;
    stepFrame(static_cast<float>(dt > 0.0 ? dt : 0.0));
}

void Director::stopAnimation() { m_animating = false; }

void Director::startAnimation() {
    m_animating = true;
    m_nextDeltaZero = true;
}

void Director::setAnimationInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        log("Director: animation interval %f refused", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void Director::resume() {
    m_paused = false;
    m_nextDeltaZero = true;
}

void Director::setClock(std::function<double()> clock) {
    m_clock = clock ? std::move(clock) : std::function<double()>(&steadySeconds);
    // The new clock may count from another origin, so its first reading cannot be compared with
    // the last frame time.
    m_nextDeltaZero = true;
}

void Director::drawScene() {
    if (!m_renderer) return;
    m_renderer->beginFrame();
    if (m_runningScene) m_runningScene->visit(*m_renderer, AffineTransform::identity());
    m_renderer->endFrame();
}

void Director::countFrame() {
    ++m_totalFrames;
    ++m_rateFrames;
    m_rateTime += m_deltaTime;
    // The rate is averaged over at least one second: four frames of 0.3 s add up to 1.2 s and give
    // 4 / 1.2, about 3.3 frames a second. Then counting starts afresh.
    if (m_rateTime >= 1.0) {
        m_frameRate = static_cast<float>(m_rateFrames / m_rateTime);
        m_rateFrames = 0;
        m_rateTime = 0.0;
    }
}

void Director::purgeDirector() {
    m_endRequested = false;
    // A scene still queued is dropped without ever entering.
    RefPtr<Scene> next = std::move(m_nextScene);
    completeTransition();
    if (RefPtr<Scene> running = std::move(m_runningScene)) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    next.reset();
    // Cleared after the scene's exit callbacks, so whatever those schedule, start or register is
    // removed too.
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->forgetAllTouches();
    // A suspension must not carry over into a later runWithScene().
    m_touchDispatcher->setSuspended(false);
    m_taskQueue.clear();
    stopAnimation();
    m_paused = false;
    m_ended = true;
    AutoreleasePool::current().drain();
}

// --- view -----------------------------------------------------------------------------------------

void Director::setFrameSize(const Size& size) {
    // Written as !(x > 0) so that NaN, for which each comparison is false, is refused along with
    // zero and negatives. The design size below is checked the same way, which keeps the scale
    // divisions off zero.
    if (!(size.width > 0.0f) || !(size.height > 0.0f) || !std::isfinite(size.width) || !std::isfinite(size.height)) {
        log("Director: view size %f x %f refused", static_cast<double>(size.width), static_cast<double>(size.height));
        return;
    }
    m_frameSize = size;
    m_hasFrameSize = true;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) {
        log("Director: design size %f x %f refused", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    m_visibleOrigin = Point();
}

float Director::getViewScaleX() const { return m_frameSize.width / m_designSize.width; }

float Director::getViewScaleY() const { return m_frameSize.height / m_designSize.height; }

Point Director::convertToDesign(const Point& viewPoint) const {
    // View y grows downwards and design y upwards, hence the flip. With a 960 x 640 design in a
    // 1920 x 1280 view both scales are 2, and view point (200, 100) becomes (100, 640 - 50) =
    // (100, 590).
    return Point(viewPoint.x / getViewScaleX(), m_designSize.height - viewPoint.y / getViewScaleY());
}

Point Director::convertToView(const Point& designPoint) const {
    return Point(designPoint.x * getViewScaleX(), (m_designSize.height - designPoint.y) * getViewScaleY());
}

// --- touches and caches ---------------------------------------------------------------------------

void Director::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    m_touchDispatcher->handleTouchesBegin(count, ids, xs, ys);
}

void Director::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    m_touchDispatcher->handleTouchesMove(count, ids, xs, ys);
}

void Director::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    m_touchDispatcher->handleTouchesEnd(count, ids, xs, ys);
}

void Director::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    m_touchDispatcher->handleTouchesCancel(count, ids, xs, ys);
}

int Director::addPurgeHook(std::function<void()> hook) {
    // An empty hook is not stored, and 0 is returned in place of an id.
    if (!hook) return 0;
    int id = m_nextHookId++;
    m_purgeHooks.push_back(PurgeHook{id, std::move(hook)});
    return id;
}

void Director::removePurgeHook(int id) {
    for (auto it = m_purgeHooks.begin(); it != m_purgeHooks.end(); ++it) {
        if (it->id == id) {
            m_purgeHooks.erase(it);
            return;
        }
    }
}

void Director::purgeCachedData() {
    // A hook may add or remove hooks; run the ones present now.
    std::vector<PurgeHook> hooks = m_purgeHooks;
    // Because this is a copy, a hook removed by an earlier one in the same pass still runs.
    for (PurgeHook& hook : hooks) hook.hook();
}

} // namespace engine
