// The scene-graph node: placement and cached transforms, ordered children, life cycle, and the
// node's use of the scheduler and the action manager.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"

namespace engine {
namespace {
// Insertion order across the whole process, so siblings of equal z keep the order they were added in.
unsigned long long g_arrivalCounter = 0;

// Inverting an almost flat transform can give infinite or NaN coordinates; these become an empty
// result, so that callers have one failure case to test.
std::optional<Point> finitePoint(Point p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

// A stable copy of the children to walk while callbacks may change the list.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
} // namespace

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node()
    : m_scheduler(Director::getInstance()->getScheduler()),
      m_actionManager(Director::getInstance()->getActionManager()) {}

Node::~Node() {
    // Children outlive us only if someone else holds them; they no longer have a parent.
    std::vector<Node*> children;
    // The list is emptied before any child is released, so code run by a child's destruction does
    // not find half-released entries here.
    children.swap(m_children);
    for (Node* child : children) {
        child->m_parent = nullptr;
        // The child's cached world transform still includes this parent, so it has to be computed
        // anew.
        child->markWorldDirty();
        child->release();
    }
    // Both managers key their work by this node's address, so the entries must go before the
    // address becomes invalid.
    if (m_actionManager) m_actionManager->forgetTarget(this);
    if (m_scheduler) m_scheduler->forgetTarget(this);
}

bool Node::init() { return true; }

// --- placement ------------------------------------------------------------------------------------

void Node::setZOrder(int z) {
    // An attached node must go through its parent, because the parent's list is sorted by z and a
    // bare change of the field would break that order.
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

void Node::setPosition(const Point& position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == m_anchorPoint) return;
    m_anchorPoint = anchor;
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == m_ignoreAnchorPointForPosition) return;
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    m_scaleX = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    m_scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scale) {
    m_scaleX = scale;
    m_scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

Rect Node::boundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, m_contentSize.width, m_contentSize.height));
}

// --- transforms -----------------------------------------------------------------------------------

void Node::markTransformDirty() {
    m_toParentDirty = true;
    markWorldDirty();
}

void Node::markWorldDirty() {
    // A clean node has clean ancestors (computing a world transform cleans the whole chain up), so
    // a node that is already dirty has a dirty subtree and the walk can stop there.
    if (m_toWorldDirty) return;
    m_toWorldDirty = true;
    for (Node* child : m_children) child->markWorldDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (m_toParentDirty) {
        Point anchor = getAnchorPointInPoints();
        float x = m_position.x;
        float y = m_position.y;
        // Adding the anchor here cancels its subtraction below, so the node's local origin lands
        // on its position. With anchor offset (50, 25) and position (200, 100), the unrotated
        // origin is at (150, 75) normally and at (200, 100) when the anchor is ignored.
        if (m_ignoreAnchorPointForPosition) {
            x += anchor.x;
            y += anchor.y;
        }
        float cosR = 1.0f;
        float sinR = 0.0f;
        if (m_rotation != 0.0f) {
            float radians = degreesToRadians(m_rotation);
            cosR = std::cos(radians);
            sinR = std::sin(radians);
        }
        // p -> R(clockwise) * S * (p - anchor) + position
        float a = cosR * m_scaleX;
        // With y pointing up, these signs turn clockwise for positive angles: at 90 degrees and
        // scale 1, the point (1, 0) goes to (0, -1).
        float b = -sinR * m_scaleX;
        float c = sinR * m_scaleY;
        float d = cosR * m_scaleY;
        m_toParent = AffineTransform::make(a, b, c, d, x - (a * anchor.x + c * anchor.y),
                                           y - (b * anchor.x + d * anchor.y));
        m_toParentDirty = false;
    }
    return m_toParent;
}

const AffineTransform& Node::getNodeToWorldTransform() const {
    if (m_toWorldDirty) {
        // The local transform is applied first and the parent's after it. The recursion also
        // refreshes each stale ancestor, which upholds the rule that markWorldDirty relies on: a
        // clean node has clean ancestors.
        m_toWorld = m_parent ? getNodeToParentTransform().concat(m_parent->getNodeToWorldTransform())
                             : getNodeToParentTransform();
        m_toWorldDirty = false;
    }
    return m_toWorld;
}

std::optional<AffineTransform> Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

std::optional<AffineTransform> Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

// The result is empty when the world transform has no inverse, for example when a scale of zero
// flattens the node or one of its ancestors. Callers have to handle that, as Menu::itemForTouch
// does by reporting no item.
std::optional<Point> Node::convertToNodeSpace(const Point& worldPoint) const {
    std::optional<AffineTransform> inverse = getWorldToNodeTransform();
    if (!inverse) return std::nullopt;
    return finitePoint(inverse->apply(worldPoint));
}

std::optional<Point> Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    std::optional<Point> local = convertToNodeSpace(worldPoint);
    if (!local) return std::nullopt;
    // The AR variants measure from the anchor point instead of the local origin.
    return *local - getAnchorPointInPoints();
}

Point Node::convertToWorldSpace(const Point& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

std::optional<Point> Node::convertTouchToNodeSpace(const Touch* touch) const {
    if (!touch) return std::nullopt;
    return convertToNodeSpace(touch->getLocation());
}

std::optional<Point> Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    if (!touch) return std::nullopt;
    return convertToNodeSpaceAR(touch->getLocation());
}

// --- children -------------------------------------------------------------------------------------

bool Node::isAncestorOf(const Node* node) const {
    // The walk starts at the node itself, so a node counts as its own ancestor. This lets addChild
    // refuse adding a node to itself with the same test that refuses cycles.
    for (const Node* n = node; n; n = n->m_parent) {
        if (n == this) return true;
    }
    return false;
}

void Node::addChild(Node* child) {
    if (!child) {
        log("Node::addChild: a null child is not added");
        return;
    }
    addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder) {
    if (!child) {
        log("Node::addChild: a null child is not added");
        return;
    }
    addChild(child, zOrder, child->m_tag);
}

// The other two overloads end here with the child's present z or tag. A child that has a parent is
// refused, not moved, so it has to be removed from the old parent first.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: a null child is not added");
        return;
    }
    if (child->m_parent) {
        log("Node::addChild: the child already has a parent; not added");
        return;
    }
    if (child->isAncestorOf(this)) {
        log("Node::addChild: a node cannot be its own descendant; not added");
        return;
    }
    // The parent owns one reference for as long as the child is in its list; detachChild or the
    // destructor gives it back.
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    // A child that was a root may hold a clean world transform computed without this parent.
    child->markWorldDirty();
    // A child that joins a running parent gets the two enter hooks at once; otherwise onEnter
    // reaches it when the parent itself enters.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    // A fresh arrival number is the highest so far, so the child goes behind all siblings of equal
    // z. With z values 0, 0 and 5, a new child of z 0 is inserted at index 2.
    child->m_orderOfArrival = ++g_arrivalCounter;
    auto position = std::upper_bound(m_children.begin(), m_children.end(), child, [](const Node* a, const Node* b) {
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_children.insert(position, child);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        log("Node::reorderChild: not a child of this node");
        return;
    }
    m_children.erase(it);
    // Reinserting also renews the arrival number, so even setting the same z again moves the child
    // on top of its equals. The parent's reference stays as it is, since the child only changes
    // place.
    insertChild(child, zOrder);
}

Node* Node::getChildByTag(int tag) const {
    // Tags need not be unique: the first match in drawing order is returned.
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    (void)index;
    RefPtr<Node> keepAlive(child); // the exit hooks may drop other references
    // The exit hooks run while the child is still attached, so they can reach its parent, and
    // cleanup follows them. The child leaves the list only after that.
    if (m_running && child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks may have removed the child already (it removed itself, say).
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // Returning here keeps the parent's reference from being released twice when a nested removal
    // has already done it.
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->markWorldDirty();
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The work is left to the parent's removeChild, as it is in removeChildByTag and
    // removeAllChildrenWithCleanup, so a class that overrides it, such as Menu, sees these
    // removals too.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, static_cast<std::size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    for (auto& child : snapshot(m_children)) {
        // A hook of one child may have removed or moved another that is still in the copied list,
        // so the parent is checked again for each.
        if (child->m_parent == this) removeChild(child.get(), cleanup);
    }
}

// --- life cycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // The flag is set before the children enter, so a child added from one of their hooks is
    // entered by addChild at once. The test of m_running in the loop then keeps a child from
    // entering twice.
    m_running = true;
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
    // Timers and actions that were added as paused before the node ran start from here.
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Pausing keeps timers and actions in place, so a node removed without cleanup can be added
    // again and carry on; cleanup is what discards them.
    pauseSchedulerAndActions();
    m_running = false;
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

// Drops the actions and timers of the whole subtree. Unlike onExit, this cannot be undone by
// entering again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this) child->cleanup();
    }
}

// --- frame work -----------------------------------------------------------------------------------

void Node::update(float dt) { (void)dt; }

void Node::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    (void)renderer;
    (void)nodeToWorld;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    // Drawing builds the world transform from the one passed down and leaves the cached one alone,
    // so the caller of the root decides the starting transform.
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    std::size_t i = 0;
    // The list is sorted by z, so one index can serve both loops: children with negative z are
    // drawn behind the node, the others in front of it. A hidden node returned above, so its
    // subtree is skipped as well.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) m_children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, toWorld);
}

// --- scheduler ------------------------------------------------------------------------------------

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_scheduler) return;
    // Timers are not carried over to the new scheduler; whatever was scheduled on the old one has
    // to be scheduled again.
    if (m_scheduler) m_scheduler->forgetTarget(this);
    m_scheduler = scheduler;
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    if (!m_scheduler) return;
    // Work scheduled on a node that is not running is added as paused and starts when onEnter
    // resumes it. The lambda keeps a plain pointer to the node, which is why the destructor tells
    // the scheduler to forget it.
    m_scheduler->scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const { return m_scheduler && m_scheduler->isUpdateScheduled(this); }

void Node::schedule(UpdateSelector callback) { schedule(callback, 0.0f, Scheduler::kRepeatForever, 0.0f); }

void Node::schedule(UpdateSelector callback, float interval) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0.0f);
}

void Node::schedule(UpdateSelector callback, float interval, unsigned int repeat, float delay) {
    if (m_scheduler) m_scheduler->schedule(this, callback, interval, repeat, delay, !m_running);
}

// A repeat count of 0 means one call with no repeats, made after the delay.
void Node::scheduleOnce(UpdateSelector callback, float delay) { schedule(callback, 0.0f, 0, delay); }

void Node::unschedule(UpdateSelector callback) {
    if (m_scheduler) m_scheduler->unschedule(this, callback);
}

bool Node::isScheduled(UpdateSelector callback) const { return m_scheduler && m_scheduler->isScheduled(this, callback); }

void Node::unscheduleAllSelectors() {
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (m_scheduler) m_scheduler->pauseTarget(this);
    if (m_actionManager) m_actionManager->pauseTarget(this);
}

// onEnter calls this for each node it starts, so a manual pause does not outlast leaving and
// entering the scene again.
void Node::resumeSchedulerAndActions() {
    if (m_scheduler) m_scheduler->resumeTarget(this);
    if (m_actionManager) m_actionManager->resumeTarget(this);
}

void Node::pauseSchedulerAndActionsRecursive() {
    pauseSchedulerAndActions();
    for (Node* child : m_children) child->pauseSchedulerAndActionsRecursive();
}

void Node::resumeSchedulerAndActionsRecursive() {
    resumeSchedulerAndActions();
    for (Node* child : m_children) child->resumeSchedulerAndActionsRecursive();
}

// --- actions --------------------------------------------------------------------------------------

void Node::setActionManager(ActionManager* manager) {
    if (manager == m_actionManager) return;
    // As with the scheduler, actions still held by the old manager are dropped, not moved.
    if (m_actionManager) m_actionManager->forgetTarget(this);
    m_actionManager = manager;
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: no action to run");
        return nullptr;
    }
    // On a node that is not running the action is added as paused and waits for onEnter. The same
    // pointer is returned, so the caller can keep it for stopAction.
    if (m_actionManager) m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    if (m_actionManager) m_actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (m_actionManager) m_actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (m_actionManager) m_actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return m_actionManager ? m_actionManager->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    return m_actionManager ? m_actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

} // namespace engine
