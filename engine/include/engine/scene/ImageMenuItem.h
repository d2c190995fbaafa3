// An image menu item: normal, selected and disabled images, one shown at a time.
#pragma once

#include <string>

#include "engine/scene/MenuItem.h"

namespace engine {

class ImageMenuItem : public MenuItem {
public:
    // New, autoreleased items from image files (sprites through the texture cache). An empty
    // selected or disabled name means none: the normal image stands in for it.
    static ImageMenuItem* create(const std::string& normalImage, const std::string& selectedImage);
    static ImageMenuItem* create(const std::string& normalImage, const std::string& selectedImage, Ref* target,
                                 ObjectSelector selector);
    static ImageMenuItem* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Ref* target, ObjectSelector selector);
    template <class T>
    static ImageMenuItem* create(const std::string& normalImage, const std::string& selectedImage, T* target,
                                 void (T::*method)(Ref*)) {
        return create(normalImage, selectedImage, target, selector(method));
    }
    // Items from nodes the caller made (sprites, usually); null images as above.
    static ImageMenuItem* createWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          ObjectSelector selector);

    virtual bool initWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target, ObjectSelector selector);

    // Swaps an image (the old one is removed); the item's size follows the normal image.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    virtual Node* getNormalImage() const { return m_normal; }
    virtual Node* getSelectedImage() const { return m_selectedImage; }
    virtual Node* getDisabledImage() const { return m_disabled; }
    // The image on show.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

private:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateShownImage();

    Node* m_normal = nullptr;        // children of the item (retained as children)
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

} // namespace engine
