// Scroll views: the container, offsets and their limits, dragging, and clipping to the view.
#include "engine/scene/ScrollView.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/render/GLRenderer.h"

namespace engine {

// Shows a container node through a window of m_viewSize and moves it as a finger drags. Children
// added to the view go into the container, and the content size is the container's own. The scroll
// offset is simply the container's position, so there is no second copy to keep in step. Drags
// become offsets that pass through setContentOffset, which applies the limits and tells the
// delegate, and visit clips the drawing to the view.
ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() = default;

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0, 0));
    m_viewSize = viewSize;
    if (!container) {
        container = Node::create();
        // A default container is exactly as large as the view, so its offset limits are both zero
        // until its content size or scale grows.
        container->setContentSize(viewSize);
    }
    setContainer(container);
    // registerWithTouchDispatcher reads the priority and the swallow flag, so both are set before
    // touch is enabled.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // Setting the same offset again runs it through the limits for the new view size, and also
    // notifies the delegate.
    setContentOffset(getContentOffset());
}

void ScrollView::setContainer(Node* container) {
    // The current container must stop here, since the next line would remove the very node about
    // to be added.
    if (!container || container == m_container) return;
    if (m_container) Layer::removeChild(m_container, true);
    m_container = container;
    m_container->ignoreAnchorPointForPosition(true);
    m_container->setAnchorPoint(Point(0, 0));
    Layer::addChild(m_container);
    m_container->setPosition(Point(0, 0));
}

void ScrollView::setContentSize(const Size& size) {
    if (m_container) m_container->setContentSize(size);
    else Layer::setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Layer::getContentSize();
}

// The lowest offset brings the far edge of the scaled content to the far edge of the view. A view
// 200 wide over content 500 wide gives -300, and at scale 2 it gives -800. Content 100 wide would
// give 100, which min turns into 0, so small content stays at the origin.
Point ScrollView::minContainerOffset() const {
    if (!m_container) return Point();
    const Size& content = m_container->getContentSize();
    return Point(std::min(0.0f, m_viewSize.width - content.width * m_container->getScaleX()),
                 std::min(0.0f, m_viewSize.height - content.height * m_container->getScaleY()));
}

Point ScrollView::maxContainerOffset() const { return Point(0, 0); }

Point ScrollView::clampOffset(const Point& offset) const {
    // A bounceable view may be moved past its limits; nothing here brings it back.
    if (m_bounceable) return offset;
    // std::clamp needs low to be no greater than high, which holds because minContainerOffset caps
    // both parts at 0.
    Point low = minContainerOffset(), high = maxContainerOffset();
    return Point(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

void ScrollView::setContentOffset(const Point& offset) {
    if (!m_container) return;
    m_container->setPosition(clampOffset(offset));
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

Point ScrollView::getContentOffset() const { return m_container ? m_container->getPosition() : Point(); }

void ScrollView::addChild(Node* child) { addChild(child, 0); }

void ScrollView::addChild(Node* child, int zOrder) {
    // The container itself has to go to the Layer, or it would become its own child.
    if (m_container && child != m_container) m_container->addChild(child, zOrder);
    else Layer::addChild(child, zOrder);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (m_container && child != m_container) m_container->addChild(child, zOrder, tag);
    else Layer::addChild(child, zOrder, tag);
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), isSwallowsTouches());
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One drag at a time: a second finger is refused until the first ends or is cancelled.
    if (m_dragging) return false;
    // A view under a hidden ancestor is not on screen, even if its own flag says visible, so the
    // whole parent chain is checked.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    std::optional<Point> local = convertTouchToNodeSpace(touch);
    if (!local || !Rect(Point(), m_viewSize).containsPoint(*local)) return false;
    m_dragging = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!m_dragging) return;
    // The finger's move in the view's own space (the view may be scaled or sit in a scaled parent).
    std::optional<Point> now = convertToNodeSpace(touch->getLocation());
    std::optional<Point> before = convertToNodeSpace(touch->getPreviousLocation());
    // Without both points there is no distance to apply, so this move is dropped and the drag goes
    // on.
    if (!now || !before) return;
    Point delta = *now - *before;
    if (m_direction == ScrollViewDirection::Horizontal) delta.y = 0;
    if (m_direction == ScrollViewDirection::Vertical) delta.x = 0;
    setContentOffset(getContentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch* touch) {
    (void)touch;
    m_dragging = false;
}

void ScrollView::onTouchCancelled(Touch* touch) {
    (void)touch;
    m_dragging = false;
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // gl stays null when clipping is off or the renderer is not a GLRenderer. The same pointer
    // guards push and pop, so the two stay paired.
    auto* gl = m_clipping ? dynamic_cast<GLRenderer*>(&renderer) : nullptr;
    if (gl) {
        // The clip rectangle is pushed in world coordinates, so the view's own transform is joined
        // to its parent's first.
        AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
        gl->pushClipRect(toWorld.apply(Rect(Point(), m_viewSize)));
    }
    Layer::visit(renderer, parentToWorld);
    if (gl) gl->popClipRect();
}

} // namespace engine
