// Scroll position bars.
#include "ui/ScrollBar.h"

#include <algorithm>

#include "engine/actions/FadeOut.h"
#include "engine/scene/NinePatchSprite.h"
#include "engine/scene/ScrollView.h"

// Draws position bars for a scroll view and sets their length and place from its size and offset.
// creatScrollbar builds the bars that the view's direction calls for (0 horizontal, 1 vertical, 2
// both) and adds itself to the view. setBarRefresh works from the view's state at the moment of
// the call, so it has to run again after a scroll or a change of size. place does the arithmetic
// for both axes, and fadeBar fades the bars out until a refresh restores them.
ScrollBar* ScrollBar::creatScrollbar(engine::ScrollView* scrollView, float offset, const std::string& horizontalImage,
                                     const std::string& verticalImage) {
    auto* bar = new ScrollBar();
    bar->init(scrollView, offset, horizontalImage, verticalImage);
    bar->autorelease();
    return bar;
}

bool ScrollBar::init(engine::ScrollView* scrollView, float offset, const std::string& horizontalImage,
                     const std::string& verticalImage) {
    m_pScrollView = scrollView;
    initWithColor(engine::Color4B(0, 255, 0, 0));
    const int dir = direction();
    // Also catches a null scroll view, for which direction gives -1, before the addChild below
    // uses the pointer.
    if (dir != 0 && dir != 1 && dir != 2) return true;
    if (dir == 0 || dir == 2) {
        m_pBarH = engine::NinePatchSprite::create(horizontalImage);
    }
    if (m_pBarH) {
        m_pBarH->setAnchorPoint(engine::Point(0.5f, 0.0f));
        m_pBarH->setPosition(0.0f, offset);
        addChild(m_pBarH);
    }
    if (dir == 1 || dir == 2) {
        m_pBarV = engine::NinePatchSprite::create(verticalImage);
    }
    if (m_pBarV) {
        m_pBarV->setAnchorPoint(engine::Point(1.0f, 0.5f));
        m_pBarV->setPosition(0.0f, offset);
        addChild(m_pBarV);
    }
    scrollView->addChild(this);
    setBarRefresh();
    return true;
}

int ScrollBar::direction() const {
    return m_pScrollView ? static_cast<int>(m_pScrollView->getDirection()) : -1;
}

// The offset runs from 0 down to view - content. With view 200, content 800 and offset -300 the
// length is 50 and the share 0.5, so the centre is 25 + 75 + 300 = 400. Subtracting the offset
// cancels the scrolling of the content: 400 - 300 is 100, the middle of the view. The clamp holds
// the bar at an end when the offset overshoots.
ScrollBar::BarPlace ScrollBar::place(float view, float content, float offset) {
    BarPlace bar;
    // Content no longer than the view has nothing to scroll (and no range to divide by).
    if (!(content > view) || view <= 0.0f) return bar;
    bar.visible = true;
    bar.length = view * view / content;
    const float share = std::clamp(-offset / (content - view), 0.0f, 1.0f);
    bar.centre = bar.length * 0.5f + share * (view - bar.length) - offset;
    return bar;
}

void ScrollBar::setBarRefresh() {
    const int dir = direction();
    if (dir == 1 || dir == 2) setBarRefreshV();
    if (dir == 0 || dir == 2) setBarRefreshH();
}

void ScrollBar::setBarRefreshH() {
    if (!m_pBarH || !m_pScrollView) return;
    const engine::Size view = m_pScrollView->getViewSize();
    const engine::Size content = m_pScrollView->getContentSize();
    const engine::Point offset = m_pScrollView->getContentOffset();
    const BarPlace bar = place(view.width, content.width, offset.x);
    m_pBarH->setVisible(bar.visible);
    if (!bar.visible) return;
    m_pBarH->setPreferredSize(engine::Size(bar.length, m_pBarH->getContentSize().height));
    // The negated offset of the other axis keeps the bar at the view's lower edge while the
    // content moves up or down.
    m_pBarH->setPosition(bar.centre, -offset.y);
    m_pBarH->setOpacity(255);
}

void ScrollBar::setBarRefreshV() {
    if (!m_pBarV || !m_pScrollView) return;
    const engine::Size view = m_pScrollView->getViewSize();
    const engine::Size content = m_pScrollView->getContentSize();
    const engine::Point offset = m_pScrollView->getContentOffset();
    const BarPlace bar = place(view.height, content.height, offset.y);
    m_pBarV->setVisible(bar.visible);
    if (!bar.visible) return;
    m_pBarV->setPreferredSize(engine::Size(m_pBarV->getContentSize().width, bar.length));
    // With a view 400 wide and an offset of -50 this gives x 450, which appears at the view's
    // right edge.
    m_pBarV->setPosition(view.width - offset.x, bar.centre);
    m_pBarV->setOpacity(255);
}

void ScrollBar::fadeBar(float t) {
    const int dir = direction();
    if ((dir == 0 || dir == 2) && m_pBarH) {
        // Ends a fade still under way, so a repeated call does not leave two fades setting the
        // same opacity.
        m_pBarH->stopAllActions();
        m_pBarH->runAction(engine::FadeOut::create(t));
    }
    if ((dir == 1 || dir == 2) && m_pBarV) {
        m_pBarV->stopAllActions();
        m_pBarV->runAction(engine::FadeOut::create(t));
    }
}
