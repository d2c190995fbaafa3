// The pause pop-up in a running battle: opening and every way of closing it at each speed, the
// send levels the unit type unlocks, the switches, the three questions and their answers, and the
// two cases where it used to let the battle run under a question or a result.
#include "PopupSceneFixture.h"

#include "battle/IngameLogicMgr.h"
#include "battle/PopupIngameOption.h"
#include "core/SoundManager.h"
#include "java/And_BackBtnMgr.h"
#include "ui/PopupYesNo.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace {

// Plays a real battle and drives its pause pop-up through callbacks, taps and the back key flag.
// The checks combine which pop-up is active, whether the battle scene's update is scheduled and
// the scheduler's time scale: while a pause or its question is open the update is off and the
// scale is 1, and closing the pause brings back both the update and the chosen speed. The managers
// are singletons that outlive a battle, so the cases set the values they depend on.
float timeScale() { return engine::Director::getInstance()->getScheduler()->getTimeScale(); }

// Tells which picture a menu item shows by the file name of its texture, so /a/b/On.png gives
// On.png and a path without a slash is returned whole. An absent item, an image that is not a
// sprite or a sprite without a texture gives an empty string, which then fails the comparison
// instead of crashing.
std::string shownFile(engine::ImageMenuItem* item) {
    auto* sprite = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class PauseSceneTest : public resulttest::PopupSceneFixture {
protected:
    // Asked from the scene at each use and not stored, because the cases start several battles.
    // The result is null as long as the scene has no pause pop-up.
    PopupIngameOption* pause() const { return dynamic_cast<PopupIngameOption*>(m_scene->getOptionPopup()); }
    // The ASSERT macros need a function that returns void, and a failure leaves just this helper,
    // not the test that called it.
    void openPause() {
        m_scene->openOptionCallback(nullptr);
        ASSERT_NE(pause(), nullptr);
        ASSERT_TRUE(pause()->getActivation());
    }
};

} // namespace

TEST_F(PauseSceneTest, TimeStandsWhileOpenAndEveryCloseBringsBackTheChosenSpeed) {
    enum Close { CLOSE_MARK, TAP_OUTSIDE, BACK_KEY };
    // Indexed by the speed setting, so index 1 must bring back a scale of 2.25.
    const float scales[] = {1.5f, 2.25f, 3.0f};
    for (int speed = 0; speed < 3; ++speed) {
        for (Close how : {CLOSE_MARK, TAP_OUTSIDE, BACK_KEY}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + " close " + std::to_string(how));
            // All nine pairs of speed and closing way get a battle of their own, so none inherits
            // the state of the one before.
            start(3, 3);
            GameInfoMgr::getInstance()->setIngameSpd(true, speed);
            frames(2);
            openPause();
            EXPECT_FLOAT_EQ(timeScale(), 1.0f);
            EXPECT_FALSE(m_scene->isUpdateScheduled());
            EXPECT_TRUE(pause()->isVisible());
            EXPECT_EQ(pause()->getZOrder(), 20);
            // Taken once the pause is open. With the battle's update off it must not move in the
            // 30 frames that follow, and it also serves as the mark the resumed battle has to
            // pass.
            const float clock = m_scene->getBattleTime();
            frames(30);
            EXPECT_FLOAT_EQ(m_scene->getBattleTime(), clock) << "the battle clock stands";

            // A tap on the pop-up itself keeps it open.
            tap(engine::Point(568, 320));
            EXPECT_TRUE(pause()->getActivation());
            switch (how) {
            case CLOSE_MARK: pause()->closeCallback(nullptr); break;
            case TAP_OUTSIDE: tap(engine::Point(40, 40)); break;
            case BACK_KEY:
                // The key is only a flag here; the next frame picks it up, acts on it and clears
                // it.
                And_BackBtnMgr::getInstance()->setChkFlag(true);
                frames(1);
                EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
                break;
            }
            EXPECT_FALSE(pause()->getActivation());
            EXPECT_FALSE(pause()->isVisible());
            EXPECT_FALSE(pause()->isUpdateScheduled());
            EXPECT_FLOAT_EQ(timeScale(), scales[speed]);
            EXPECT_TRUE(m_scene->isUpdateScheduled());
            // The pause changes the scheduler's scale but not the chosen index, which is what
            // allows the speed to come back.
            EXPECT_EQ(GameInfoMgr::getInstance()->getSpdIdx(), speed);
            frames(10);
            EXPECT_GT(m_scene->getBattleTime(), clock) << "the battle runs again";
        }
    }
}

TEST_F(PauseSceneTest, SendItemsShowTheUnlockedLevelsAndEveryPressWritesTheOption) {
    struct Case {
        int type;      // sample sheet: type 1 unlocks one level, type 23 two, type 45 four
        int unlocked;
    };
    for (const Case c : {Case{1, 1}, Case{23, 2}, Case{45, 4}}) {
        SCOPED_TRACE(c.type);
        GameInfoMgr::getInstance()->setTadpoleType(static_cast<TADPOLE_TYPE>(c.type));
        // The level is chosen before the battle starts, so the first item is the one expected to
        // show its On picture.
        IngameLogicMgr::getInstance()->setGrpPerIdx(1);
        start(3, 3);
        frames(1);
        openPause();
        ASSERT_EQ(PopupIngameOption::unlockedSendLevels(), c.unlocked);
        const char* letters = "ABCD";
        for (int i = 0; i < 4; ++i) {
            // With two levels unlocked the four items read AOn, BOff, Lock, Lock.
            const std::string expected =
                i < c.unlocked ? std::string("Battle_Per_") + letters[i] + (i == 0 ? "On.png" : "Off.png") : "Battle_Per_Lock.png";
            EXPECT_EQ(shownFile(pause()->getSendItem(i)), expected) << "item " << i;
        }
        // The last item: chosen when unlocked, else ignored; the Option row is written either way.
        IngameLogicMgr::getInstance()->setGrpPerIdx(1);
        // A value that neither outcome below produces, so reading 1 or 4 afterwards proves that
        // the press wrote the row.
        setStoredGroupLevel(9);
        pause()->grpCallback(pause()->getSendItem(3));
        // The item at index 3 stands for level 4. When it is locked the level stays at the 1 set
        // above, and that 1 is what gets stored.
        EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), c.unlocked == 4 ? 4 : 1);
        EXPECT_EQ(storedGroupLevel(), c.unlocked == 4 ? 4 : 1);
        if (c.unlocked == 4) {
            // Choosing the last level must also switch the first one off, since one level is
            // active at a time.
            EXPECT_EQ(shownFile(pause()->getSendItem(3)), "Battle_Per_DOn.png");
            EXPECT_EQ(shownFile(pause()->getSendItem(0)), "Battle_Per_AOff.png");
        }
    }
    // The unit type lives in a singleton and would otherwise carry over into later tests.
    GameInfoMgr::getInstance()->setTadpoleType(TADPOLE_TYPE_MIN);
}

TEST_F(PauseSceneTest, SwitchesFlipMusicAndEffectsAndTheVibrationSwitchIsNeverShown) {
    SoundManager* sound = SoundManager::getInstance();
    // Both settings outlive a battle, so they are switched on before the pop-up is built and reads
    // them.
    sound->setSoundOnOff(true);
    sound->setEffectOnOff(true);
    start(3, 3);
    frames(1);
    openPause();
    EXPECT_EQ(shownFile(pause()->getEffectItem()), "Main_OptionOn.png");
    EXPECT_EQ(shownFile(pause()->getMusicItem()), "Main_OptionOn.png");
    EXPECT_FALSE(pause()->getVibrationMenu()->isVisible());
    pause()->effectCallback(nullptr);
    EXPECT_FALSE(sound->getEffect());
    EXPECT_EQ(shownFile(pause()->getEffectItem()), "Main_OptionOff.png");
    pause()->bgmCallback(nullptr);
    EXPECT_FALSE(sound->getSound());
    EXPECT_EQ(shownFile(pause()->getMusicItem()), "Main_OptionOff.png");
    // Pressed a second time to show that the callback toggles the music and does not merely turn
    // it off.
    pause()->bgmCallback(nullptr);
    EXPECT_TRUE(sound->getSound());
    EXPECT_EQ(shownFile(pause()->getMusicItem()), "Main_OptionOn.png");
    EXPECT_TRUE(pause()->getActivation()) << "switches keep the pop-up open";
}

TEST_F(PauseSceneTest, EachQuestionHidesThePauseANoReopensItAYesLeaves) {
    struct Case {
        const char* name;
        // A pointer to the button's callback, so one loop can press a different button in each
        // case.
        void (PopupIngameOption::*press)(engine::Ref*);
        SCENE_STATE leadsTo;
    };
    const Case cases[] = {
        {"retry", &PopupIngameOption::restartCallback, SCENE_STATE_INGAME},
        {"evolution", &PopupIngameOption::evolCallback, SCENE_STATE_SUBMENU},
        {"give up", &PopupIngameOption::giveupCallback, SCENE_STATE_CONTINENT},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(3, 3);
        // Set by hand, so that the later change to the submenu or the continent is the work of the
        // Yes answer.
        game->setSceneState(SCENE_STATE_INGAME);
        frames(1);
        openPause();
        (pause()->*c.press)(nullptr);
        PopupYesNo* question = m_scene->getQuestionPopup();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->getActivation());
        EXPECT_FALSE(pause()->getActivation());
        EXPECT_FALSE(pause()->isVisible());
        // The hidden pause keeps its own update running under the question; only the battle's
        // update is off.
        EXPECT_TRUE(pause()->isUpdateScheduled());
        EXPECT_FALSE(m_scene->isUpdateScheduled()) << "the battle stays paused under the question";

        question->NoCallback(nullptr);
        EXPECT_TRUE(pause()->getActivation());
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);

        (pause()->*c.press)(nullptr);
        // The pointer from the first press is used again, so the case relies on the scene showing
        // the same question object both times.
        question->YesCallback(nullptr);
        EXPECT_EQ(game->getSceneState(), c.leadsTo);
        if (c.leadsTo == SCENE_STATE_SUBMENU) {
            EXPECT_EQ(game->getSubMenuState(), SUBMENU_STATE_EVOLUTION);
            // The submenu is entered with the continent as the previous state, not the battle that
            // was just left.
            EXPECT_EQ(game->getPreSceneState(), SCENE_STATE_CONTINENT);
        }
        if (c.leadsTo == SCENE_STATE_INGAME) {
            // A retry leads from the battle state to the battle state, so the state check above
            // cannot show it; the leaving flag does.
            EXPECT_TRUE(pause()->getIsLeaving());
            // A leaving pause ignores a tap outside.
            pause()->touchEnded(engine::Point(20, 20));
        }
        if (c.leadsTo == SCENE_STATE_CONTINENT) {
            EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "no battle speed outside a battle";
        }
        // Lets the departure play on before the next case starts a new battle.
        frames(70);
    }
}

TEST_F(PauseSceneTest, TheBackKeyUnderAQuestionAnswersItNoInsteadOfResumingTheBattle) {
    start(3, 3);
    frames(1);
    openPause();
    pause()->giveupCallback(nullptr);
    ASSERT_TRUE(m_scene->getQuestionPopup()->getActivation());
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    // One press must have one effect. In this single frame the question takes the flag and the
    // pause opens again, and the pause must not treat the same press as a command to close.
    frames(1);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    EXPECT_FALSE(m_scene->getQuestionPopup()->getActivation());
    EXPECT_TRUE(pause()->getActivation()) << "the pause pop-up is open again";
    EXPECT_FALSE(m_scene->isUpdateScheduled()) << "and the battle still stands";
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // A second press closes the pause as usual.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(pause()->getActivation());
    EXPECT_TRUE(m_scene->isUpdateScheduled());
}

TEST_F(PauseSceneTest, APauseOpenInTheLastSecondsClosesSilentlyUnderTheResult) {
    // The second round puts the restart question on top, so the result has to clear away two
    // pop-ups instead of one.
    for (bool question : {false, true}) {
        SCOPED_TRACE(question ? "with its question" : "open");
        start(3, 3);
        frames(1);
        captureAll(2, 0);
        frames(10);
        // No pop-up is open at this point, so the same key that closes a pause elsewhere opens one
        // here.
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        frames(1);
        ASSERT_TRUE(pause()->getActivation());
        if (question) pause()->restartCallback(nullptr);
        // Enough frames for the result pop-up to come up, which the ASSERT below confirms before
        // the rest is judged.
        frames(160);
        ASSERT_TRUE(m_scene->getResultPopup()->getActivation());
        EXPECT_FALSE(pause()->getActivation());
        EXPECT_FALSE(pause()->isVisible());
        EXPECT_FALSE(pause()->isUpdateScheduled());
        // In the first round no question was asked and the scene may have none, so the pointer is
        // tested before it is used.
        EXPECT_FALSE(m_scene->getQuestionPopup() && m_scene->getQuestionPopup()->getActivation());
        // An ordinary close would schedule the battle again and bring back its speed; closing
        // under a result must do neither.
        EXPECT_FALSE(m_scene->isUpdateScheduled());
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        // The pause's close mark, if still reached, cannot resume the battle.
        pause()->closeCallback(nullptr);
        EXPECT_FALSE(m_scene->isUpdateScheduled());
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    }
}
