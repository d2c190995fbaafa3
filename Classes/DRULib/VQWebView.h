// The web view bridge: asks the Java side to show, point and remove a web view through three
// static methods of the activity class. Nothing in the game creates one.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class VQWebView : public engine::Ref {
public:
    static VQWebView* create();

    // "displayWebView" (x, y, w, h cut to whole numbers), then "updateURL" with the address.
    void showWebView(const std::string& url, float x, float y, float w, float h);
    void updateURL(const std::string& url);
    void removeWebView();
};
