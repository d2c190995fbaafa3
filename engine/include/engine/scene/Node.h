// The scene-graph node: placement (position, anchor, scale, rotation), children ordered by z, the
// life-cycle hooks, and the node's share of the scheduler and the action manager.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A new, initialised, autoreleased node.
    static Node* create();

    Node();
    ~Node() override;

    // Second phase of construction; subclasses call the base version first.
    virtual bool init();

    // --- identity and order -------------------------------------------------------------------
    virtual int getTag() const { return m_tag; }
    virtual void setTag(int tag) { m_tag = tag; }
    // The z-order among the siblings: lower draws first (under), equal z keeps insertion order.
    virtual int getZOrder() const { return m_zOrder; }
    // Changes the z-order; inside a parent this is `parent->reorderChild(this, z)`.
    virtual void setZOrder(int z);

    // --- placement ----------------------------------------------------------------------------
    virtual const Point& getPosition() const { return m_position; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    void setPositionX(float x) { setPosition(Point(x, getPosition().y)); }
    void setPositionY(float y) { setPosition(Point(getPosition().x, y)); }

    // Normalised anchor (0..1 of the content size; values outside are allowed). It is the point of
    // the node that stands at its position and the pivot of its scale and rotation.
    virtual const Point& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setAnchorPoint(const Point& anchor);
    // The anchor in the node's own points: anchor x content size.
    Point getAnchorPointInPoints() const {
        return Point(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
    }
    // When set, the position places the node's lower-left corner rather than its anchor (scenes and
    // layers); the anchor stays the pivot of scale and rotation.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);

    // Scale factors; a negative factor mirrors the node about its anchor.
    virtual float getScaleX() const { return m_scaleX; }
    virtual float getScaleY() const { return m_scaleY; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // Both factors at once. getScale returns the x factor (the two are equal unless set apart).
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual float getScale() const { return m_scaleX; }

    // Rotation in degrees, clockwise on the screen.
    virtual float getRotation() const { return m_rotation; }
    virtual void setRotation(float degrees);

    virtual bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible) { m_visible = visible; }

    // Colour and opacity; plain nodes only store them (fades and tints work on every node), drawing
    // nodes use them when they draw.
    virtual std::uint8_t getOpacity() const { return m_opacity; }
    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    virtual const Color3B& getColor() const { return m_color; }
    virtual void setColor(const Color3B& color) { m_color = color; }

    // The content rectangle (0, 0, content size) in the parent's space: the bounding box of its
    // transformed corners.
    virtual Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // --- children -----------------------------------------------------------------------------
    // Adds a child (retained) at a z-order and tag. A null child, one that already has a parent, this
    // node itself or one of its ancestors is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Detaches from the parent. With clean-up (the default) the node's actions and scheduled
    // callbacks are stopped for good; without, they pause and resume when it is added again.
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves a child to another z-order; among equal z it becomes the last.
    virtual void reorderChild(Node* child, int zOrder);
    // The first child with the tag, in drawing order, or null.
    Node* getChildByTag(int tag) const;
    // The children in drawing order (z, then insertion). Walk a copy when the walk may add or
    // remove children.
    const std::vector<Node*>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    // Makes room for `count` children in all, for builders that know how many they will add.
    void reserveChildren(std::size_t count) { m_children.reserve(count); }
    Node* getParent() const { return m_parent; }

    // --- transforms and spaces ----------------------------------------------------------------
    // Node space to parent space (cached until a placement property changes).
    virtual const AffineTransform& getNodeToParentTransform() const;
    // Node space to world (scene) space, through every ancestor (cached the same way).
    const AffineTransform& getNodeToWorldTransform() const;
    // The inverse maps; nothing when the node is collapsed (a scale of 0 somewhere).
    std::optional<AffineTransform> getParentToNodeTransform() const;
    std::optional<AffineTransform> getWorldToNodeTransform() const;
    // World point into this node's space (origin at its lower-left corner); nothing when the
    // transform cannot be inverted. The AR forms measure from the anchor point instead.
    std::optional<Point> convertToNodeSpace(const Point& worldPoint) const;
    std::optional<Point> convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // A touch's design location in this node's space.
    std::optional<Point> convertTouchToNodeSpace(const Touch* touch) const;
    std::optional<Point> convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- life cycle ---------------------------------------------------------------------------
    // Called when the node joins a running scene (children first get theirs too); resumes the
    // node's actions and scheduled callbacks.
    virtual void onEnter();
    // Called when the scene's entering transition has finished (or at once without one).
    virtual void onEnterTransitionDidFinish();
    // Called when the node's scene starts to leave through a transition (or right before onExit).
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene; pauses its actions and callbacks.
    virtual void onExit();
    // Stops the node's actions and scheduled callbacks for good, and its children's.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- per-frame work and drawing -----------------------------------------------------------
    // The per-frame update, called by the scheduler once scheduleUpdate has been called.
    virtual void update(float dt);
    // Draws the node itself (not its children); plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Draws the node and its children: children with z < 0 first, then the node, then the rest.
    // An invisible node draws nothing, children included. `parentToWorld` is the transform of the
    // space the node is placed in (the parent's node-to-world transform).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);

    // --- scheduler ----------------------------------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler; }
    void setScheduler(Scheduler* scheduler);
    // Calls update(dt) every frame; lower priorities run first, equal ones in scheduling order.
    // Scheduling again keeps the one entry.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    // Calls a member of this node every `interval` seconds (0: every frame), `repeat` + 1 times
    // (kRepeatForever: without end), the first time after `delay`. Scheduling a selector that is
    // already scheduled only changes its interval.
    void schedule(UpdateSelector selector);
    void schedule(UpdateSelector selector, float interval);
    void schedule(UpdateSelector selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(UpdateSelector selector, float delay);
    void unschedule(UpdateSelector selector);
    bool isScheduled(UpdateSelector selector) const;
    // The same for members of derived classes: `schedule(&TitleScene::tick, 0.1f)`.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.0f) { schedule(selector(method), interval); }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) { scheduleOnce(selector(method), delay); }
    template <class T>
    void unschedule(void (T::*method)(float)) { unschedule(selector(method)); }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const { return isScheduled(selector(method)); }
    // Removes the update and every selector of this node.
    void unscheduleAllSelectors();
    // Pause and resume this node's scheduled callbacks and actions; the recursive forms also do it
    // for every descendant.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActionsRecursive();
    void resumeSchedulerAndActionsRecursive();

    // --- actions ------------------------------------------------------------------------------
    ActionManager* getActionManager() const { return m_actionManager; }
    void setActionManager(ActionManager* manager);
    // Starts an action on this node and returns it. An action already running elsewhere is refused.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

protected:
    // Invalidates the cached transforms of this node and its subtree.
    void markTransformDirty();

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void markWorldDirty();
    bool isAncestorOf(const Node* node) const;

    int m_tag = kInvalidTag;                 // user tag, kInvalidTag when unset
    int m_zOrder = 0;                        // z-order among siblings
    unsigned long long m_orderOfArrival = 0; // breaks z ties: insertion order among siblings
    Point m_position;                        // in the parent's space
    Point m_anchorPoint;                     // normalised anchor, also the pivot
    Size m_contentSize;                      // untransformed size
    float m_scaleX = 1.0f;                   // horizontal scale (negative mirrors)
    float m_scaleY = 1.0f;                   // vertical scale (negative mirrors)
    float m_rotation = 0.0f;                 // degrees, clockwise
    bool m_visible = true;                   // drawn when true
    bool m_ignoreAnchorPointForPosition = false; // position places the lower-left corner
    std::uint8_t m_opacity = 255;            // 0 transparent .. 255 opaque
    Color3B m_color;                         // tint, white by default
    bool m_running = false;                  // true between onEnter and onExit

    Node* m_parent = nullptr;                // not retained (the parent retains us)
    std::vector<Node*> m_children;           // retained, sorted by (z, order of arrival)

    mutable AffineTransform m_toParent;      // cached node-to-parent transform
    mutable AffineTransform m_toWorld;       // cached node-to-world transform
    mutable bool m_toParentDirty = true;     // m_toParent must be recomputed
    mutable bool m_toWorldDirty = true;      // m_toWorld must be recomputed (implies the subtree too)

    Scheduler* m_scheduler;                  // the scheduler this node schedules on (the director's)
    ActionManager* m_actionManager;          // the action manager running our actions (the director's)
};

} // namespace engine
