// What a player sees on the screen, as lines of text: the host's campaign bot reads it each frame
// instead of looking at pixels. Built on the game thread from the running scene; read-only.
//
// Lines, one a line, words separated by single spaces (names never hold spaces):
//   screen NAME          first line: SCENE_STATE_TITLE, SCENE_STATE_LOGIN (touch-to-start),
//                        SCENE_STATE_DOWNLOAD, or the game's scene state as its "SceneChange" log
//                        lines name it (SCENE_STATE_WORLDMAP ... SCENE_STATE_INGAME);
//                        SCENE_STATE_NONE before any scene runs
//   scene CLASS          the running screen's class (its layer's), "TransitionFade" while fading
//   popup NAME           a pop-up that shows now, topmost last
//   tap NAME X Y         a control a player can touch now, at its centre in window points
//                        (1136 x 640, y downwards, as the host's touches take them)
//   value KEY N          a number a player reads or the game holds (doStage, gold, ...)
// The battle adds (window points, y downwards):
//   base ID CAMP COUNT X Y RADIUS SHAPE LINES MAXLINES
//                        ID the base's place in the field's list, CAMP 0 player, 1 neutral,
//                        2 to 4 computer camps; COUNT its units (whole); RADIUS how far from the
//                        centre a finger surely touches it; SHAPE its size class 1 to 6; LINES the
//                        outgoing lines it holds, MAXLINES the most its shape allows
//   line FROM TO CAMP UNITS CONFRONT
//                        a line in place (not cut) from base FROM to base TO, sent by CAMP, with
//                        UNITS on the way; CONFRONT 1 while the target answers on it
//   grpatk ID READY      a player base whose units make focused attacks: READY 1 when its gauge
//                        is full (tap the base, then the target)
//   value stage N, value battleTime S (battle seconds), value speed I (0 to 2),
//   value battleOver 0|1, value won 0|1, value grpPerIdx N
//   popup pause | question | message | result; tap speed, pause, question-yes, question-no,
//   message-ok, done; on the result: value stars N, value resultGold N, value resultReady 0|1
// The continent adds: value continent N, value tapsOpen 0|1, value leaving 0|1, value
// stageCount N; tap stage-N for each marker a tap opens (cleared stages and the reached one);
// popup stageinfo with value popupStage N, tap start, tap stageinfo-close; popup message (tap
// message-ok), popup review and popup identity (tap NAME-yes, NAME-no), popup option.
// The world map adds: value continent N (selected), value targetContinent N (the reached
// stage's), value worldTutorial 0|1, value cloudOpened, leaving, entering 0|1; worldarea I STATE
// for each continent marker (0 locked, 1-3 tribute ready, 4 waiting, 5 the frontier) and tap
// continent-I while a tap reaches it; popup tribute (tap tribute-ok), message (tap message-ok),
// exit and video (tap NAME-yes, NAME-no), option.
// Any screen adds: fault AREA TEXT for each thing the start-up could not rely on (AREA database,
// datasheet or texttable; TEXT what it found).
// Other KEY lines may follow; a reader skips the keys it does not know.
#pragma once

#include <string>

namespace engine {
class Layer;
class Node;
class Scene;
} // namespace engine

class BotView {
public:
    // The view of the running game: every describer of the table, in order.
    static std::string describeGame();

    void screen(const std::string& name);
    void scene(const std::string& className);
    void popup(const std::string& name);
    // A control at a point in design space (y upwards, as the game places nodes).
    void tapAtDesign(const std::string& name, float x, float y);
    // A node's centre, when it and every parent are visible (or, with `hidden`, whatever the node
    // itself shows: an invisible hit area). False (no line) otherwise.
    bool tapNode(const std::string& name, const engine::Node* node, bool hidden = false);
    void value(const std::string& key, long long n);
    void value(const std::string& key, double n);
    // Any other line: KEY followed by its words.
    void line(const std::string& key, const std::string& words);

    // The screen's layer: the running scene's first layer child; null while a transition runs or
    // before any scene runs.
    engine::Layer* layer() const { return m_layer; }
    template <class T>
    T* layerAs() const {
        return dynamic_cast<T*>(m_layer);
    }
    engine::Scene* runningScene() const { return m_scene; }

    // Whether the node and all its parents are visible.
    static bool shown(const engine::Node* node);
    // Design point (y up) to window point (y down).
    static float windowY(float designY);

    const std::string& text() const { return m_text; }

    // The running scene and its layer, read once per view.
    void look();

private:
    std::string m_text;                // the lines so far
    engine::Scene* m_scene = nullptr;  // the running scene
    engine::Layer* m_layer = nullptr;  // its screen layer (null while fading)
};

// A part of the game that adds its lines when its screen runs.
using BotDescriber = void (*)(BotView&);

// Describers, each in its own file.
void describeScreen(BotView& view);
void describeTitle(BotView& view);
void describeLogin(BotView& view);
void describeContinent(BotView& view);
void describeWorldMapRoad(BotView& view);
void describeBattle(BotView& view);
void describeWorldMap(BotView& view);
void describeGrowth(BotView& view);
void describeOptions(BotView& view);
void describeFaults(BotView& view);
