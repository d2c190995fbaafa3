// The web view bridge and the external-storage path on the real JVM with the stand-in activity:
// static Java methods called on the class, arguments as given, a missing class dropped quietly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DRULib/VQWebView.h"
#include "JvmEnvironment.h"
#include "core/ResourceManager.h"
#include "java/BuildManager.h"

TEST(VQWebViewJava, WebViewCallsAreStaticAndCutTheirPlaceToWholeNumbers) {
    qmtest::Jvm& jvm = qmtest::Jvm::get();
    jvm.reset();
    BuildManager::getInstance()->setMarketState();
    engine::RefPtr<VQWebView> view(VQWebView::create());
    view->showWebView("https://help.example/?q=\xed\x95\x9c", 10.9f, 20.2f, 300.7f, -1.5f);
    view->updateURL("https://help.example/2");
    view->removeWebView();
    EXPECT_EQ(jvm.calls(), (std::vector<std::string>{"displayWebView(10,20,300,-1)",
                                                     "updateURL(https://help.example/?q=\xed\x95\x9c)",
                                                     "updateURL(https://help.example/2)", "removeWebView()"}));
    // Places no int holds are held at the ends rather than cut.
    jvm.clearCalls();
    view->showWebView("", std::numeric_limits<float>::quiet_NaN(), 1e20f, -1e20f, 0.0f);
    ASSERT_FALSE(jvm.calls().empty());
    EXPECT_EQ(jvm.calls().front(), "displayWebView(0,2147483647,-2147483648,0)");

    // An activity class Java does not have: nothing is called and nothing is left pending.
    BuildManager* build = BuildManager::getInstance();
    const std::string classPath = build->m_strClassPath;
    build->m_strClassPath = "qv/Nowhere/Quillmarch";
    jvm.clearCalls();
    view->removeWebView();
    EXPECT_EQ(ResourceManager::getInstance()->getSDCardPath(), "");
    build->m_strClassPath = classPath;
    EXPECT_TRUE(jvm.calls().empty());
    EXPECT_FALSE(jvm.env()->ExceptionCheck());
}

TEST(VQWebViewJava, ExternalStoragePathComesFromJava) {
    qmtest::Jvm& jvm = qmtest::Jvm::get();
    jvm.reset();
    BuildManager::getInstance()->setMarketState();
    jvm.set("dataDir", "/storage/emulated/0");
    EXPECT_EQ(ResourceManager::getInstance()->getSDCardPath(), "/storage/emulated/0");
    EXPECT_EQ(jvm.calls(), std::vector<std::string>{"JniSDCardPath()"});
    jvm.reset();
}
