// The campaign player's state machine.
#include "Player.h"

#include <algorithm>
#include <cmath>

namespace bot {
namespace {

constexpr int kLastStage = 247; // the campaign's last stage (stages count from 0)

} // namespace

Player::Player(const Options& options) : m_options(options), m_random(options.seed), m_planner(options.seed ^ 0x5bd1e995ULL) {}

void Player::addErrand(std::unique_ptr<Errand> errand) {
    if (errand) m_errands.push_back(std::move(errand));
}

std::vector<std::string> Player::takeNotes() {
    std::vector<std::string> notes;
    notes.swap(m_notes);
    return notes;
}

void Player::note(const std::string& line) { m_notes.push_back(line); }

std::string Player::takeShot() {
    std::string shot;
    shot.swap(m_shot);
    return shot;
}

void Player::progressed() { m_lastProgressAt = m_progress.frame; }

bool Player::calm(const Sight& sight) const {
    return sight.popups.empty() &&
           (sight.screen == "SCENE_STATE_WORLDMAP" || sight.screen == "SCENE_STATE_CONTINENT") &&
           sight.scene != "TransitionFade";
}

Player::Status Player::frame(const Sight& sight, Hands& hands) {
    if (m_failed) return Status::Failed;
    ++m_progress.frame;
    if (sight.scene != m_lastScene && sight.scene != "TransitionFade") {
        note("screen " + sight.screen + " (" + sight.scene + ")");
        m_lastScene = sight.scene;
        // Once it has settled (clouds, openings).
        m_shotLater = sight.scene;
        m_shotAt = m_progress.frame + 60;
    }
    if (!m_shotLater.empty() && m_progress.frame >= m_shotAt) {
        if (sight.scene == m_shotLater) m_shot = m_shotLater;
        m_shotLater.clear();
    }
    // A new screen alone is no progress: screens that lead round in a ring (a tap that opens
    // another screen than meant, say) must still end as stuck.
    if (sight.screen != m_lastScreen) {
        m_lastScreen = sight.screen;
        m_idleSince = m_progress.frame;
    }
    const int doStage = static_cast<int>(std::lround(sight.value("doStage", -1)));
    if (doStage != m_lastDoStage) {
        m_lastDoStage = doStage;
        m_progress.reachedStage = doStage;
        progressed();
    }
    // The goal: the stage asked for, or the campaign's last.
    const int goal = m_options.untilStage >= 0 ? m_options.untilStage : kLastStage;
    // Once the result's Done has led off the battle (the gold is credited there).
    if (m_progress.lastStageWon >= goal && !(sight.screen == "SCENE_STATE_INGAME" && sight.scene == "IngameScene")) {
        m_why = "stage " + std::to_string(m_progress.lastStageWon) + " won: the goal";
        return Status::Reached;
    }
    if (m_progress.frame - m_lastProgressAt > m_options.stuckFrames) {
        m_why = "stuck: no progress for " + std::to_string(m_options.stuckFrames) + " frames on " + sight.screen + " (" +
                sight.scene + (sight.popups.empty() ? "" : ", pop-up " + sight.topPopup()) + ")";
        return Status::Stuck;
    }
    if (hands.busy() || m_progress.frame < m_waitUntil) return Status::Playing;
    if (sight.scene == "TransitionFade" || sight.screen.empty() || sight.screen == "SCENE_STATE_NONE") {
        return Status::Playing;
    }
    if (m_errand || calm(sight)) {
        if (runErrands(sight, hands)) return Status::Playing;
    }
    if (sight.screen == "SCENE_STATE_INGAME" && sight.scene == "IngameScene") {
        battle(sight, hands);
        if (m_failed) return Status::Failed;
        return Status::Playing;
    }
    m_inBattle = false;
    if (sight.screen == "SCENE_STATE_LOGIN") {
        touchToStart(sight, hands);
    } else if (sight.screen == "SCENE_STATE_CONTINENT" && sight.scene == "ContinentScene") {
        continent(sight, hands);
    } else if (sight.screen == "SCENE_STATE_WORLDMAP" && sight.scene == "WorldMapScene") {
        worldMap(sight, hands);
    } else if (m_progress.frame - m_idleSince > 120) {
        // A screen the campaign does not pass through (a side trip's, left by an errand): the
        // back key leads out of each.
        hands.back();
        m_idleSince = m_progress.frame;
        m_waitUntil = m_progress.frame + 60;
    }
    if (hands.busy()) m_idleSince = m_progress.frame;
    return Status::Playing;
}

void Player::tapAndWait(const Sight& sight, const std::string& name, Hands& hands, int frames) {
    if (auto at = sight.tap(name)) {
        hands.tap(*at);
        m_waitUntil = m_progress.frame + frames;
    }
}

void Player::continent(const Sight& sight, Hands& hands) {
    const int reached = static_cast<int>(std::lround(sight.value("doStage")));
    if (sight.hasPopup("stageinfo")) {
        // The reached stage's pop-up is started; another stage's is closed.
        if (static_cast<int>(std::lround(sight.value("popupStage", -1))) == reached && sight.canTap("start")) {
            tapAndWait(sight, "start", hands, 60);
        } else {
            tapAndWait(sight, "stageinfo-close", hands, 30);
        }
        return;
    }
    if (sight.hasPopup("message")) return tapAndWait(sight, "message-ok", hands, 30);
    if (sight.hasPopup("review")) return tapAndWait(sight, "review-no", hands, 30);
    if (sight.hasPopup("identity")) return tapAndWait(sight, "identity-yes", hands, 30);
    if (!sight.popups.empty()) {
        hands.back();
        m_waitUntil = m_progress.frame + 30;
        return;
    }
    if (sight.value("tapsOpen") == 0 || sight.value("leaving") != 0) return;
    const std::string marker = "stage-" + std::to_string(reached);
    if (auto at = sight.tap(marker)) {
        // A marker off the screen is brought in by dragging the map.
        const float margin = 60.0f;
        if (at->x < margin || at->x > 1136.0f - margin || at->y < margin || at->y > 640.0f - margin) {
            const Point centre{568.0f, 320.0f};
            const float dx = std::clamp(centre.x - at->x, -400.0f, 400.0f), dy = std::clamp(centre.y - at->y, -250.0f, 250.0f);
            hands.drag({568.0f - dx / 2, 320.0f - dy / 2}, {568.0f + dx / 2, 320.0f + dy / 2}, 12);
            m_waitUntil = m_progress.frame + 20;
            return;
        }
        // The open map is the picture of this screen, whenever the tap comes.
        if (!m_shotLater.empty()) {
            m_shot = m_shotLater;
            m_shotLater.clear();
        }
        hands.tap(*at);
        m_waitUntil = m_progress.frame + 40;
        return;
    }
    // The reached stage lies on another continent (this one is cleared): back to the world map,
    // once the screen has had time to play its clear effects.
    if (m_progress.frame - m_idleSince > 240) {
        hands.back();
        m_waitUntil = m_progress.frame + 60;
    }
}

void Player::worldMap(const Sight& sight, Hands& hands) {
    if (sight.hasPopup("tribute")) return tapAndWait(sight, "tribute-ok", hands, 60);
    if (sight.hasPopup("message")) return tapAndWait(sight, "message-ok", hands, 30);
    if (sight.hasPopup("exit")) return tapAndWait(sight, "exit-no", hands, 30);
    if (sight.hasPopup("video")) return tapAndWait(sight, "video-no", hands, 30);
    if (!sight.popups.empty()) {
        hands.back();
        m_waitUntil = m_progress.frame + 30;
        return;
    }
    if (sight.value("entering") != 0 || sight.value("leaving") != 0) return;
    // The tribute tutorial takes every touch: its guide points at the tutorial continent, and
    // tapping it there gathers, then enters; the continent's back key leads to a plain world map.
    if (sight.value("worldTutorial") != 0) return tapAndWait(sight, "continent-0", hands, 50);
    const int target = static_cast<int>(std::lround(sight.value("targetContinent", -1)));
    const std::string marker = "continent-" + std::to_string(target);
    // The first tap selects the continent, the second enters it.
    if (sight.canTap(marker)) tapAndWait(sight, marker, hands, 40);
}

void Player::play(const std::vector<BattleMove>& moves, Hands& hands) {
    for (const BattleMove& move : moves) {
        switch (move.kind) {
        case BattleMove::Kind::Tap: hands.tap(move.from); break;
        case BattleMove::Kind::Drag: hands.drag(move.from, move.to, move.steps); break;
        case BattleMove::Kind::Cut: hands.cut(move.from, move.to, move.steps); break;
        }
    }
}

void Player::battle(const Sight& sight, Hands& hands) {
    const int stage = static_cast<int>(std::lround(sight.value("stage", sight.value("curStage", -1))));
    const double clock = sight.value("battleTime");
    // A new battle: a fresh scene (after a fade), or the clock back at the start (a retry).
    if (!m_inBattle || stage != m_battleStage || clock + 0.5 < m_lastBattleTime) {
        m_inBattle = true;
        m_battleRecorded = false;
        m_battleStage = stage;
        ++m_tries[stage];
        m_planner.reset(m_lossesInARow[stage] + 1);
        note("battle for stage " + std::to_string(stage) + " begins (try " + std::to_string(m_tries[stage]) + ")");
        progressed();
    }
    m_lastBattleTime = clock;

    if (sight.hasPopup("result")) {
        result(sight, hands);
        return;
    }
    // A pause, a question or a message (a back key from outside, say): the back key closes each.
    if (!sight.popups.empty()) {
        hands.back();
        m_waitUntil = m_progress.frame + 20;
        return;
    }
    if (sight.value("battleOver") != 0) return; // the result comes by itself
    play(m_planner.decide(sight), hands);
}

void Player::result(const Sight& sight, Hands& hands) {
    if (sight.value("resultReady") == 0 || !sight.canTap("done")) return;
    if (!m_battleRecorded) {
        m_battleRecorded = true;
        StageResult r;
        r.stage = m_battleStage;
        r.won = sight.value("won") != 0;
        r.seconds = sight.value("battleTime");
        r.stars = r.won ? static_cast<int>(std::lround(sight.value("stars"))) : 0;
        r.gold = r.won ? static_cast<int>(std::lround(sight.value("resultGold"))) : 0;
        r.attempt = m_tries[m_battleStage];
        m_report.add(r);
        note(Report::line(r));
        m_shot = "stage-" + std::to_string(r.stage) + (r.won ? "-won" : "-lost");
        ++m_progress.stagesPlayed;
        if (r.won) {
            ++m_progress.stagesWon;
            m_progress.lastStageWon = r.stage;
            m_lossesInARow[r.stage] = 0;
        } else if (++m_lossesInARow[r.stage] >= m_options.triesPerStage) {
            m_why = "stage " + std::to_string(r.stage) + " lost " + std::to_string(m_options.triesPerStage) + " times in a row";
            m_failed = true;
            return;
        }
        progressed();
    }
    hands.tap(*sight.tap("done"));
    m_waitUntil = m_progress.frame + 40;
}

bool Player::runErrands(const Sight& sight, Hands& hands) {
    if (!m_errand) {
        for (auto& errand : m_errands) {
            if (errand->due(sight, m_progress)) {
                m_errand = errand.get();
                note("errand " + m_errand->name() + " begins");
                progressed();
                break;
            }
        }
    }
    if (!m_errand) return false;
    m_errand->step(sight, hands);
    if (m_errand->finished()) {
        note("errand " + m_errand->name() + " finished");
        m_errand = nullptr;
        progressed();
    }
    return true;
}

void Player::touchToStart(const Sight& sight, Hands& hands) {
    // An exit question (a back key from before) is answered No: the player wants to play.
    if (sight.hasPopup("exit")) {
        if (auto no = sight.tap("exit-no")) hands.tap(*no);
        m_waitUntil = m_progress.frame + 30;
        return;
    }
    if (auto start = sight.tap("start")) {
        hands.tap(*start);
        // The scene change's fade takes a second: look again after it.
        m_waitUntil = m_progress.frame + 30;
    }
}

} // namespace bot
