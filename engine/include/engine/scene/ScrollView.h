// A scroll view: a window of a given size onto a larger container that the finger drags.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

enum class ScrollViewDirection { Horizontal = 0, Vertical = 1, Both = 2 };

// Told whenever the content offset changes.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

// Children added to the view go into its container; the content size is the container's size, and
// the content offset is the container's position (0, 0 shows its lower-left corner; scrolling
// towards the end makes it negative). The view clips what it draws to its own rectangle.
class ScrollView : public Layer {
public:
    // A new, autoreleased view; a null container makes an empty one of the view's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    ~ScrollView() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    virtual void setViewSize(const Size& size);
    virtual const Size& getViewSize() const { return m_viewSize; }
    virtual void setContainer(Node* container);
    virtual Node* getContainer() const { return m_container; }
    virtual void setDirection(ScrollViewDirection direction) { m_direction = direction; }
    virtual ScrollViewDirection getDirection() const { return m_direction; }
    // The container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;

    // Moves the container; offsets past the ends are clamped unless the view bounces.
    virtual void setContentOffset(const Point& offset);
    virtual Point getContentOffset() const;
    // The smallest and largest offsets that keep the content covering the view.
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    virtual void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    virtual bool isBounceable() const { return m_bounceable; }
    virtual void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    virtual bool isClippingToBounds() const { return m_clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }
    // True while a finger drags the content.
    bool isDragging() const { return m_dragging; }

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    Point clampOffset(const Point& offset) const;

    Size m_viewSize;                                         // visible window, points
    Node* m_container = nullptr;                             // retained as the one own child
    ScrollViewDirection m_direction = ScrollViewDirection::Both; // axes the finger moves
    bool m_bounceable = false;                               // offsets may go past the ends
    bool m_clipping = true;                                  // draw only inside the view
    bool m_dragging = false;                                 // a claimed touch is down
    ScrollViewDelegate* m_delegate = nullptr;                // not owned
};

} // namespace engine
