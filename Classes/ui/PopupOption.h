// The option pop-up of the world map and the continent screen: switches for effects, music and
// vibration, the language arrows, the version and OK; its cloud part (the save blob, the cloud save
// and restore progress check and the restart after a restore) and the customer-support flow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class ImageMenuItem;
class Menu;
class Node;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupCustomer;
class PopupSystem;
class PopupYesNo;

class PopupOption : public engine::LayerColor {
public:
    // The language selector's order: position -> language type (the text table's columns).
    static constexpr int kLanguageOrder[16] = {10, 0, 11, 2, 3, 6, 5, 7, 4, 15, 13, 16, 17, 18, 19, 9};
    // The language type an arrow press selects from `current` (left: step -1, right: +1). A type
    // not in the order counts as English's position.
    static int nextLanguage(int current, int step);

    static PopupOption* create();

    // Builds the pop-up hidden (colour (0, 0, 0, 128)). The owning scene adds it at z 5.
    bool initPopupOption();
    // Opens: the scene's buttons off, the switches refreshed, shown, the banner shown.
    void openPopupOption();
    // The back key's and a tap outside's close (and OK's): the banner hidden, the button sound, the
    // scene's buttons on, hidden, and the language choice stored in "lang.dat". Nothing when closed.
    void closePopupOption();
    void closeCallback(engine::Ref* sender);
    // Cloud restore and save progress, run by the owning scene each frame once the pop-up exists.
    void connectProcess();

    // While active the scene sends touches only here; the answer is whether the pop-up took them.
    bool touchBegan(const engine::Point& point);
    bool touchMoved(const engine::Point& point);
    void touchEnded(const engine::Point& point);

    // Open, or showing its message or question (the scene beneath then takes no touches).
    virtual bool getActivation() const;
    bool isOpen() const { return m_bActivation; }

    // Switches and arrows (the menu items' actions).
    void effectCallback(engine::Ref* sender);
    void bgmCallback(engine::Ref* sender);
    void vibrateCallback(engine::Ref* sender);
    void pushCallback(engine::Ref* sender);
    void leftCallback(engine::Ref* sender);
    void rightCallback(engine::Ref* sender);
    void checkState();
    // The message's close: the switch and OK menus on again.
    void menuActivity(engine::Ref* sender);
    void menuEnable(bool enable);

    // Cloud part. GoogleSave writes the blob of the current values into the save buffer (grown as
    // needed); GoogleLoad reads the load buffer into the managers and saves every table, false when
    // the buffer holds no blob that reads (it is forgotten either way).
    void GoogleSave();
    bool GoogleLoad();
    // Sends the blob to "JNIGoogleSave"; a blob over 4400 bytes is not sent (message 54). The
    // connect type becomes 1 only when the call was made.
    void gogoSave(engine::Ref* sender);
    // Asks "JNIGoogleLoad" for the stored blob; the connect type becomes 2 when the call was made.
    void gogoLoad(engine::Ref* sender);
    void saveCallback(engine::Ref* sender);
    void loadCallback(engine::Ref* sender);
    void saveCompleteCallback(engine::Ref* sender);
    // The restore message's close: the banner hidden, then the game restarts at the title.
    void loadCompleteCallback(engine::Ref* sender);

    // Customer support (no button reaches it in this build).
    void customerCallback(engine::Ref* sender);
    void openPopupCustomer();
    void closePopupCustomer(engine::Ref* sender);
    void sendCustomer(engine::Ref* sender);
    // The text sent with a claim: the UUID after its 24th character, "" for a shorter one.
    static std::string customerClaim(const std::string& uuid);

    const std::vector<std::uint8_t>& getSaveBuffer() const { return m_saveBuffer; }
    int getBufIndex() const { return m_nBufIndex; }
    PopupSystem* getMessagePopup() const { return m_pPopupSystem; }
    PopupYesNo* getQuestionPopup() const { return m_pPopupYesNo; }
    PopupCustomer* getCustomerPopup() const { return m_pPopupCustomer; }
    engine::TrueTypeLabel* getLanguageLabel() const { return m_pLangLabel; }
    engine::TrueTypeLabel* getEffectLabel() const { return m_pEffectLabel; }
    engine::TrueTypeLabel* getMusicLabel() const { return m_pMusicLabel; }
    engine::TrueTypeLabel* getVibrationLabel() const { return m_pVibrationLabel; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Menu* getOkMenu() const { return m_pOkMenu; }
    engine::Menu* getEffectMenu() const { return m_pEffectMenu; }
    engine::Menu* getMusicMenu() const { return m_pMusicMenu; }
    engine::Menu* getVibrationMenu() const { return m_pVibrationMenu; }
    engine::Menu* getLeftMenu() const { return m_pLeftMenu; }
    engine::Menu* getRightMenu() const { return m_pRightMenu; }

protected:
    PopupOption() = default;

private:
    void buildOkMenu();
    void relabel();
    void pressArrow(int step);
    // Shows the message with a text; `once` runs when it closes.
    void showMessage(const std::string& text, float scaleY, engine::ObjectSelector once);
    // Visible while open or while its message or question shows; the panel only while open.
    void refreshVisibility();

    std::vector<std::uint8_t> m_saveBuffer;  // the last blob written by GoogleSave
    int m_nBufIndex = 0;                     // blob cursor: where the last write or read ended
    engine::Node* m_pPanel = nullptr;        // background, labels, switches, arrows, OK, version (a child)
    engine::TrueTypeLabel* m_pLangLabel = nullptr;      // text 50
    engine::TrueTypeLabel* m_pEffectLabel = nullptr;    // text 47
    engine::TrueTypeLabel* m_pMusicLabel = nullptr;     // text 48
    engine::TrueTypeLabel* m_pVibrationLabel = nullptr; // text 46
    PopupYesNo* m_pPopupYesNo = nullptr;       // question (a child, z 5)
    PopupSystem* m_pPopupSystem = nullptr;     // message (a child, z 5)
    PopupCustomer* m_pPopupCustomer = nullptr; // customer support (a child, z 6, built at first use)
    engine::Sprite* m_pBackground = nullptr;
    engine::ImageMenuItem* m_pEffectItem = nullptr;
    engine::ImageMenuItem* m_pMusicItem = nullptr;
    engine::ImageMenuItem* m_pVibrationItem = nullptr;
    engine::Menu* m_pEffectMenu = nullptr;
    engine::Menu* m_pMusicMenu = nullptr;
    engine::Menu* m_pVibrationMenu = nullptr;
    engine::Menu* m_pOkMenu = nullptr;
    engine::Menu* m_pLeftMenu = nullptr;
    engine::Menu* m_pRightMenu = nullptr;
    bool m_bEffectChanged = true;    // effects switch picture to refresh
    bool m_bMusicChanged = true;     // music switch picture to refresh
    bool m_bVibrationChanged = true; // vibration switch picture to refresh
    bool m_bPushChanged = true;      // push switch picture to refresh (no push switch is built)
    bool m_bCustomerBuilt = false;   // the customer pop-up exists
    bool m_bActivation = false;      // open
};
