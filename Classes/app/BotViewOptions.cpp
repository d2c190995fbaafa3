// The bot's view of the map screens' option pop-up: its switches and language arrows, its cloud
// messages and the cloud progress; and the loading overlay over any screen.
#include "app/BotView.h"
#include "app/BotViewParts.h"
#include "campaign/ContinentScene.h"
#include "campaign/WorldMapScene.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "ui/NetworkLoading.h"
#include "ui/PopupOption.h"

// Lines (window points):
//   value connectType N, value cloudSave N, value cloudLoad N   the cloud progress: the connect
//                              type (0 idle, 1/11 a save, 2/12 a restore) and the results waiting
//                              (0 none, 1 done, 2 failed)
//   value language N           the language type of the interface texts
//   value optionBuilt 0|1      the map screen's option pop-up exists (and runs the cloud progress)
//   with the pop-up open: tap option-effect|option-music|option-vibration|option-left|
//       option-right|option-ok X Y, value effectOn|musicOn|vibrationOn 0|1
//   popup option-message (tap option-message-ok): a cloud outcome; popup option-question
//   popup loading               the loading overlay: it takes every touch
void describeOptions(BotView& view) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    view.value("connectType", static_cast<long long>(UserInfoMgr::getInstance()->getConnectType()));
    view.value("cloudSave", static_cast<long long>(game->getisSaveGameData()));
    view.value("cloudLoad", static_cast<long long>(game->getisLoadGameData()));
    view.value("language", static_cast<long long>(LanguageMgr::getInstance()->getLanguageType()));

    PopupOption* option = nullptr;
    if (auto* map = view.layerAs<WorldMapScene>()) {
        option = map->getOptionPopup();
    } else if (auto* continent = view.layerAs<ContinentScene>()) {
        option = continent->getOption();
    }
    view.value("optionBuilt", static_cast<long long>(option != nullptr));

    // The campaign road's lines say "popup option" while the pop-up, its message or its question
    // shows; these lines add what stands on it.
    if (option && option->getActivation()) {
        if (!botview::describeMessage(view, "option-message", option->getMessagePopup()) &&
            !botview::describeQuestion(view, "option-question", option->getQuestionPopup()) && option->isOpen()) {
            SoundManager* sound = SoundManager::getInstance();
            view.value("effectOn", static_cast<long long>(sound->getEffect()));
            view.value("musicOn", static_cast<long long>(sound->getSound()));
            view.value("vibrationOn", static_cast<long long>(UserInfoMgr::getInstance()->getVibOp()));
            botview::tapMenu(view, "option-effect", option->getEffectMenu());
            botview::tapMenu(view, "option-music", option->getMusicMenu());
            botview::tapMenu(view, "option-vibration", option->getVibrationMenu());
            botview::tapMenu(view, "option-left", option->getLeftMenu());
            botview::tapMenu(view, "option-right", option->getRightMenu());
            botview::tapMenu(view, "option-ok", option->getOkMenu());
        }
    }
    // Topmost of all: the overlay swallows every touch while it shows.
    NetworkLoading* loading = NetworkLoading::getInstance();
    if (loading->isBuilt() && loading->getStarted()) view.popup("loading");
}
