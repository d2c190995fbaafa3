// The bot on the host: each frame it asks the library for the screen (JavaSide::botView), lets
// the player decide and sends the hands' touches through the Java side's touch entries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Errands.h"
#include "Hands.h"
#include "Player.h"
#include "ScreenTimes.h"

namespace host {
class JavaSide;
}

namespace bot {

struct BotOptions {
    std::uint64_t seed = 0;  // --bot SEED
    int untilStage = -1;     // --bot-until STAGE
    std::string reportFile;  // --bot-report FILE ("" none)
    std::string shotFolder;  // --bot-shots DIR: pictures of the screens and results ("" none)
    long stuckFrames = 36000;
    std::vector<std::string> errands; // --bot-errands: the side trips made (empty: every one)
};

class BotRun : private Fingers, private CloudService {
public:
    BotRun(host::JavaSide& java, const BotOptions& options, std::FILE* terminal);

    Player& player() { return m_player; }
    // Before frame `frame` is drawn: look, decide, touch. False once the run should end (the goal
    // reached, stuck, failed, or the library gave no view).
    bool beforeFrame(long frame);
    // Whether the last view was of a battle being fought.
    bool inBattle() const { return m_inBattle; }
    // The frame just stepped, drawn or not, and its wall time in the game (the bot's own looking
    // and deciding left out): counted for the screen the bot saw before it.
    void afterFrame(bool drawn, double seconds) { m_times.add(m_screen, drawn, seconds); }
    const ScreenTimes& screenTimes() const { return m_times; }
    // After the frame is drawn: the file the frame should be written to ("" none).
    std::string shotFile();
    // The end: the summary to the report file and a closing line; the exit code (0 the goal
    // reached, 1 the frames ran out first, 3 stuck or failed, 4 no view from the library, 5 the
    // game could not rely on its database, data sheet or text table).
    int finish(bool framesRanOut);
    // The names of the pictures the errands asked for since the last call ("shop-bought").
    std::vector<std::string> takePictures();

private:
    void down(int id, Point at) override;
    void move(int id, Point at) override;
    void up(int id, Point at) override;
    void back() override;
    // The errands' cloud: the save and the restore through the Java side.
    bool save() override;
    bool restore(const std::string& userId) override;

    host::JavaSide& m_java;
    BotOptions m_options;
    std::FILE* m_terminal; // where the bot's lines go
    Player m_player;
    Hands m_hands;
    Player::Status m_status = Player::Status::Playing;
    std::string m_text;     // the last view's text
    std::vector<std::string> m_errandNotes; // the errands' lines not yet written
    std::vector<std::string> m_pictures;    // the errands' moments to picture after this frame
    std::vector<std::string> m_errandLog;   // every errand line of the run, for the report
    bool m_noView = false;  // the library gave no view
    bool m_inBattle = false; // the last view showed a battle
    bool m_fault = false;   // the game reported a start-up fault: it cannot be played on
    int m_shots = 0;        // pictures named so far
    std::string m_screen;   // the screen of the last view ("SCENE_STATE_...")
    ScreenTimes m_times;    // the frames by screen
};

} // namespace bot
