// The web view bridge.
#include "DRULib/VQWebView.h"

#include <cmath>

#include "engine/base/Log.h"
#include "java/JniBridge.h"

namespace {

// A coordinate cut to a whole number; values no int holds (or not a number) are held at the ends.
int whole(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

VQWebView* VQWebView::create() {
    auto* view = new VQWebView();
    view->autorelease();
    return view;
}

void VQWebView::showWebView(const std::string& url, float x, float y, float w, float h) {
    // The web-view methods are static on the activity class: no activity object is looked up.
    JniBridge::callStaticVoid("displayWebView", "(IIII)V",
                              {whole(x), whole(y), whole(w), whole(h)});
    JniBridge::callStaticVoid("updateURL", "(Ljava/lang/String;)V", {url});
    engine::log("jni:updateURL");
}

void VQWebView::updateURL(const std::string& url) {
    JniBridge::callStaticVoid("updateURL", "(Ljava/lang/String;)V", {url});
}

void VQWebView::removeWebView() { JniBridge::callStaticVoid("removeWebView", "()V"); }
