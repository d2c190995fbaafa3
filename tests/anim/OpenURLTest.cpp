// Opening a web page through the Java side, on the real JVM with the stand-in activity.
#include <gtest/gtest.h>

#include <string>

#include "java/BuildManager.h"
#include "DRULib/DRULib.h"
#include "JvmEnvironment.h"

TEST(DRULibJava, OpenURLCallsTheStaticJavaMethodAndSkipsAMissingOne) {
    qmtest::Jvm& jvm = qmtest::Jvm::get();
    jvm.reset();
    BuildManager* build = BuildManager::getInstance();
    build->setMarketState();
    const std::string address = "https://store.example/details?id=quillmarch&hl=\xed\x95\x9c";
    DRULib::getInstance()->openURL(address);
    EXPECT_EQ(jvm.calls(), std::vector<std::string>{"JniOpenURL(" + address + ")"});

    // An activity class that Java does not have: the request is dropped and nothing is left pending.
    const std::string classPath = build->m_strClassPath;
    build->m_strClassPath = "qv/Nowhere/Quillmarch";
    jvm.clearCalls();
    DRULib::getInstance()->openURL(address);
    build->m_strClassPath = classPath;
    EXPECT_TRUE(jvm.calls().empty());
    EXPECT_FALSE(jvm.env()->ExceptionCheck());
    DRULib::getInstance()->openURL("https://store.example/");
    EXPECT_EQ(jvm.calls(), std::vector<std::string>{"JniOpenURL(https://store.example/)"});
}
