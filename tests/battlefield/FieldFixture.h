// A battle field on a running scene for the field tests: a stage of the sample pack or a small
// layout of its own, stand-ins that record what the field asks of the later parts of the battle
// (walls, hazard items, focused attacks, computer decisions), and a frame driver that updates the
// field as the battle scene does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleFieldSupport.h"
#include "battle/ConnectTestis.h"
#include "battle/IngameLayer.h"
#include "battle/IngameLayerHooks.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameLogicMgrHooks.h"
#include "battle/Testis.h"

namespace bftest {

// What the stand-ins saw, in order.
using CallLog = std::vector<std::string>;

// A wall: a node with an obstacle box centred on it.
class FakeWall : public engine::Node, public IngameWall {
public:
    FakeWall(CallLog* log, engine::Size size) : m_log(log), m_size(size) {}
    engine::Rect getObjectBox() override {
        return engine::Rect(-m_size.width / 2, -m_size.height / 2, m_size.width, m_size.height);
    }
    engine::Node* getWallNode() override { return this; }
    void update(float) override {
        if (m_log) m_log->push_back("wall");
    }

private:
    CallLog* m_log;
    engine::Size m_size;
};

// A hazard item: a node with taps left, shown or not, hit within a radius.
class FakeHazard : public engine::Node {
public:
    explicit FakeHazard(CallLog* log) : m_log(log) {}
    // Logs; with `removeInUpdate` it asks the field to take it away from inside its own update,
    // as a broken item does, and then goes on using itself.
    void update(float) override;
    CallLog* m_log;
    IngameLayer* field = nullptr; // the field that made it
    bool removeInUpdate = false;
    int taps = 1;            // taps left
    bool shown = true;       // in view
    float radius = 20.0f;    // tap radius
    bool keepTaps = false;   // a poisoning leaves its taps (to poison every frame)
    Testis* poisoned = nullptr;
};

// The later parts of the battle as the field reaches them.
class FakeStageObjects : public IngameStageObjects {
public:
    explicit FakeStageObjects(CallLog* log) : m_log(log) {}
    IngameWall* createWall(const WALL_INFO& record) override;
    Estrogen* createEstrogen(const ESTROGEN_INFO& record, float* battleTime, IngameLayer* field) override;
    engine::Node* getEstrogenNode(Estrogen* item) override { return hazard(item); }
    void updateEstrogen(Estrogen* item, float dt) override { hazard(item)->update(dt); }
    bool isEstrogenTouch(Estrogen* item, const engine::Point& point) override;
    int getEstrogenCnt(Estrogen* item) override { return hazard(item)->taps; }
    bool isEstrogenShown(Estrogen* item) override { return hazard(item)->shown; }
    void estrogenCollision(Estrogen* item, Testis* base) override;

    // The field holds items as the registry's opaque pointers; these stand-ins are plain nodes.
    static FakeHazard* hazard(Estrogen* item) { return reinterpret_cast<FakeHazard*>(item); }
    static Estrogen* item(FakeHazard* hazard) { return reinterpret_cast<Estrogen*>(hazard); }

    std::vector<FakeHazard*> made; // in creation order (owned by the field)
    float* lastClock = nullptr;    // battle clock handed to the last item
    engine::Size wallSize{40, 200};
    // Name of a base for the log.
    std::map<const Testis*, std::string>* names = nullptr;

private:
    CallLog* m_log;
};

// Focused attacks and computer decisions, recorded.
class FakeGrpAtk : public IngameGrpAtk {
public:
    FakeGrpAtk(CallLog* log, std::map<const Testis*, std::string>* names) : m_log(log), m_names(names) {}
    void goGrpAtk(Testis* from, Testis* to) override;

private:
    CallLog* m_log;
    std::map<const Testis*, std::string>* m_names;
};

class FakeComAI : public IngameComAI {
public:
    FakeComAI(CallLog* log, std::map<const Testis*, std::string>* names) : m_log(log), m_names(names) {}
    // Each computer base aims at its entry here; a decision restarts its timer.
    Testis* comAI(AITestis* base, const std::vector<Testis*>& bases) override;
    std::map<const Testis*, Testis*> targets;

private:
    CallLog* m_log;
    std::map<const Testis*, std::string>* m_names;
};

class FieldFixture : public SceneFixture {
public:
    // A base of a test layout, named for the test's expectations.
    struct Base {
        const char* name;
        TESTIS_TYPE camp;
        int x, y, count;
        int atkType = 1;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a sample stage and, with `layout`, replaces its objects by these bases (no walls or
    // hazard items unless given); then builds the field on the scene, in place of the last one.
    void buildField(int stage, const std::vector<Base>& layout, const std::vector<WALL_INFO>& walls = {},
                    const std::vector<ESTROGEN_INFO>& items = {});
    // The registry's base of that name.
    Testis* base(const std::string& name) const;
    std::string nameOf(const Testis* base) const;
    // "from->to" for every line on the field, in the registry's order.
    std::vector<std::string> lines() const;
    // Names of the selected bases, in the registry's order.
    std::vector<std::string> selected() const;
    // One frame of 1/60 s real time: the director's actions and the field's update, as the scene runs them.
    void frames(int n);

    CallLog m_log;
    std::map<const Testis*, std::string> m_names;
    FakeStageObjects m_objects{&m_log};
    FakeGrpAtk m_grpAtk{&m_log, &m_names};
    FakeComAI m_comAI{&m_log, &m_names};
    IngameLayer* m_field = nullptr; // child of m_root
    engine::Node* m_driver = nullptr;
    float m_fClock = 0.0f;          // the battle clock the scene would keep
};

} // namespace bftest
