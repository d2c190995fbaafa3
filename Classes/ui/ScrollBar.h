// Position bars over one of the engine's scroll views: a horizontal bar, a vertical bar or both
// (by the view's direction), each a nine-patch picture sized from the ratio of view to content and
// placed from the content offset, with a fade-out. The bar layer rides in the view's content.
#pragma once

#include <string>

#include "engine/scene/LayerColor.h"

namespace engine {
class NinePatchSprite;
class ScrollView;
} // namespace engine

class ScrollBar : public engine::LayerColor {
public:
    // A new, autoreleased bar layer over the view (see init).
    static ScrollBar* creatScrollbar(engine::ScrollView* scrollView, float offset, const std::string& horizontalImage,
                                     const std::string& verticalImage);

    // Remembers the view, makes the bars its direction asks for (0 horizontal, 1 vertical, 2 both)
    // at (0, offset), adds the layer to the view and refreshes them. A view of any other direction
    // gets no bar and the layer is not added. Returns true.
    virtual bool init(engine::ScrollView* scrollView, float offset, const std::string& horizontalImage,
                      const std::string& verticalImage);

    using engine::LayerColor::init;

    // Both refreshes the direction has.
    void setBarRefresh();
    // Length view x view / content along the axis, placed by the offset's share of the scroll
    // range, opaque; hidden while the content is no longer than the view.
    void setBarRefreshH();
    void setBarRefreshV();
    // Fades the direction's bars out over t seconds.
    void fadeBar(float t);

    virtual engine::NinePatchSprite* getBarV() const { return m_pBarV; }
    virtual void setBarV(engine::NinePatchSprite* bar) { m_pBarV = bar; }
    virtual engine::NinePatchSprite* getBarH() const { return m_pBarH; }
    virtual void setBarH(engine::NinePatchSprite* bar) { m_pBarH = bar; }
    virtual engine::ScrollView* getScrollView() const { return m_pScrollView; }
    virtual void setScrollView(engine::ScrollView* view) { m_pScrollView = view; }
    bool getSizeFromContent() const { return m_bSizeFromContent; }

    // The bar along one axis: its length and its centre in the content's coordinates, for a view
    // of `view` points over `content` points scrolled to `offset` (0 or negative). `visible` is
    // false when the content is no longer than the view (then the rest is 0).
    struct BarPlace {
        bool visible = false;
        float length = 0.0f;
        float centre = 0.0f;
    };
    static BarPlace place(float view, float content, float offset);

protected:
    ScrollBar() = default;

private:
    int direction() const;

    engine::NinePatchSprite* m_pBarH = nullptr; // horizontal bar (a child), or none
    engine::ScrollView* m_pScrollView = nullptr; // not owned; holds this layer in its content
    engine::NinePatchSprite* m_pBarV = nullptr; // vertical bar (a child), or none
    bool m_bSizeFromContent = true;             // always true
};
