// Image menu items: which image shows in which state, and image swapping.
#include "engine/scene/ImageMenuItem.h"

#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Keeps up to three child nodes, for the normal, selected and disabled looks, and makes one of
// them visible at a time. The create functions lead to initWithNodes, which fills the slots
// through replaceImage. Whenever a slot or the selected or enabled state changes, the base class
// is updated first and updateShownImage then sets the visibility of the children from what
// getShownImage picks. Colour and opacity are passed on to the images directly.
constexpr int kNormalTag = 0x4e4f;   // tags of the three image children
constexpr int kSelectedTag = 0x5345;
constexpr int kDisabledTag = 0x4449;

// An empty name means that the slot has no image, which the shorter create overloads use for the
// disabled look.
Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
} // namespace

ImageMenuItem* ImageMenuItem::create(const std::string& normalImage, const std::string& selectedImage) {
    return create(normalImage, selectedImage, std::string(), nullptr, nullptr);
}

ImageMenuItem* ImageMenuItem::create(const std::string& normalImage, const std::string& selectedImage, Ref* target,
                                     ObjectSelector selector) {
    return create(normalImage, selectedImage, std::string(), target, selector);
}

ImageMenuItem* ImageMenuItem::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Ref* target, ObjectSelector selector) {
    return createWithNodes(spriteOrNull(normalImage), spriteOrNull(selectedImage), spriteOrNull(disabledImage),
                           target, selector);
}

ImageMenuItem* ImageMenuItem::createWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target,
                                              ObjectSelector selector) {
    auto* item = new ImageMenuItem();
    if (!item->initWithNodes(normal, selected, disabled, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool ImageMenuItem::initWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target, ObjectSelector selector) {
    if (!MenuItem::initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void ImageMenuItem::replaceImage(Node*& slot, Node* image, int tag) {
    // Without this return, the removal below could free the very node that is about to be added
    // again.
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = nullptr;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image, 0, tag);
        // With anchor and position both zero, the images share the item's lower left corner, even
        // when their sizes differ.
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
        slot = image;
    }
}

void ImageMenuItem::setNormalImage(Node* image) {
    replaceImage(m_normal, image, kNormalTag);
    // The item takes its size from the normal image alone; the other two never change it, and a
    // null normal image leaves the old size in place.
    if (m_normal) setContentSize(m_normal->getContentSize());
    updateShownImage();
}

void ImageMenuItem::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, kSelectedTag);
    updateShownImage();
}

void ImageMenuItem::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image, kDisabledTag);
    updateShownImage();
}

// Falls back to the normal image when the state's own image is absent. A disabled item never shows
// the selected look, even if it is still marked as selected.
Node* ImageMenuItem::getShownImage() const {
    if (!m_enabled && m_disabled) return m_disabled;
    if (m_enabled && m_selected && m_selectedImage) return m_selectedImage;
    return m_normal;
}

void ImageMenuItem::updateShownImage() {
    Node* shown = getShownImage();
    // If the choice is null, no image equals it, so those that exist are all hidden.
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setVisible(image == shown);
}

void ImageMenuItem::selected() {
    MenuItem::selected();
    updateShownImage();
}

void ImageMenuItem::unselected() {
    MenuItem::unselected();
    updateShownImage();
}

void ImageMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShownImage();
}

void ImageMenuItem::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setColor(color);
}

void ImageMenuItem::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setOpacity(opacity);
}

} // namespace engine
