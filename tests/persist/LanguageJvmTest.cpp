// The device language asked from the Java side on a real JVM, through the engine's Java helper.
#include <gtest/gtest.h>

#include "JvmEnvironment.h"
#include "core/LanguageMgr.h"
#include "TempFolder.h"
#include "TextTableWriter.h"
#include "engine/platform/FileUtils.h"

namespace {

// The JVM helper is one shared object, so its settings and recorded calls are reset both before
// and after each test.
class LanguageJvmTest : public ::testing::Test {
protected:
    void SetUp() override { qmtest::Jvm::get().reset(); }
    void TearDown() override { qmtest::Jvm::get().reset(); }
};

TEST_F(LanguageJvmTest, DeviceLanguageAndCountry) {
    // The country only matters for "zh": CN gives 2, while TW and an empty country give 3. "xx"
    // with CN still gives 0, without the country being asked.
    const struct {
        const char* language;
        const char* country;
        int type;
        bool countryAsked;
    } cases[] = {
        {"zh", "CN", 2, true}, {"zh", "TW", 3, true}, {"zh", "", 3, true},    {"ja", "JP", 11, false},
        {"nl", "NL", 8, false}, {"ko", "KR", 10, false}, {"xx", "CN", 0, false}, {"", "", 0, false},
    };
    qmtest::Jvm& jvm = qmtest::Jvm::get();
    for (const auto& c : cases) {
        jvm.set("language", c.language);
        jvm.set("country", c.country);
        // Forgets the calls of the previous case, so that the list compared below belongs to this
        // lookup alone.
        jvm.clearCalls();
        EXPECT_EQ(LanguageMgr::getDeviceLanguageType(), c.type) << c.language << "-" << c.country;
        // The whole list is compared, so order and number count: the language once, then the
        // country once and only for "zh".
        const std::vector<std::string> expected =
            c.countryAsked ? std::vector<std::string>{"getCurrentLanguage()", "getCurrentCountry()"}
                           : std::vector<std::string>{"getCurrentLanguage()"};
        EXPECT_EQ(jvm.calls(), expected) << c.language;
    }
}

TEST_F(LanguageJvmTest, HelperWithoutCountryGivesTraditionalChinese) {
    EXPECT_EQ(getCurrentCountryJNI("qmtest/LanguageOnlyHelper"), "");
    // The missing country arrives as an empty string, and Chinese with any country but CN is type
    // 3.
    EXPECT_EQ(LanguageMgr::getDeviceLanguageType("qmtest/LanguageOnlyHelper"), 3);
    // The failed lookup left nothing pending: the next call through the engine's helper works.
    qmtest::Jvm::get().set("country", "CN");
    EXPECT_EQ(getCurrentCountryJNI(), "CN");
}

TEST_F(LanguageJvmTest, InitTakesTheDeviceLanguageAndTheTable) {
    qmtest::TempFolder folder;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::vector<std::string> savedRoots = files.getSearchRoots();
    files.setSearchRoots({folder.root()});
    std::vector<texttable::Row> rows;
    for (int id = 3; id <= 60; ++id) {
        texttable::Row row = texttable::sameInEveryColumn(id, "other");
        // Only column 2, the Japanese one, gets its own texts. A read from any other column would
        // return "other".
        row.texts[2] = "japanese " + std::to_string(id);
        rows.push_back(row);
    }
    // The file must be in the search root before initLanguageMgr runs, since that call reads it.
    ASSERT_TRUE(texttable::writeFile(folder.path(LanguageMgr::kTableFile), rows));

    qmtest::Jvm::get().set("language", "ja");
    LanguageMgr* mgr = LanguageMgr::getInstance();
    // Set to true first, so that the false checked below proves that initLanguageMgr cleared it.
    mgr->setChangeLang(true);
    mgr->initLanguageMgr();
    EXPECT_EQ(mgr->getLanguageType(), 11);
    EXPECT_FALSE(mgr->getChangeLang());
    EXPECT_EQ(mgr->getSystemString(QM_SYSTEM_STRING_STATE_EXIT_QUESTION, 0, 0, 0), "japanese 42");

    // The manager and the search roots are shared with other tests: the language goes back to 0,
    // the table is dropped and the old roots return before the folder goes away.
    mgr->setLanguageType(0);
    mgr->setUIStrData(nullptr, 0);
    files.setSearchRoots(savedRoots);
}

} // namespace
