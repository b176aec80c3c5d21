#pragma once
// The Ball Sort board: one level's tubes and balls, the player's moves, undo, restart, the
// solved check and the three video rewards (the locked extra tube, the undo refill, the skip).
//
// The board keeps no model besides the nodes: a tube sprite's opacity is its ball count
// (255 - balls: 255 empty, 251 full) and a ball is in tube t at slot k exactly when its
// position equals slotPos[t][k]. Every path that moves a ball between tubes changes both
// tubes' opacities in the same step.
#include <array>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace eng
namespace idioms {
class WatchVideoOffer;
}

struct BallSortRow;

class BallSort : public eng::Layer {
public:
    static constexpr int kMaxTubes = 20;
    static constexpr int kSlots = 4;       // balls per tube
    static constexpr int kHoverSlot = 4;   // where a lifted ball waits
    static constexpr int kUndoDepth = 200; // moves the history keeps (the newest)

    // Opacity of a tube sprite with n balls, and the other way round.
    static constexpr int opacityFor(int balls) { return 255 - balls; }
    static constexpr int ballsIn(int opacity) { return 255 - opacity; }

    static eng::Scene* createScene();
    static BallSort* create();
    bool init() override;
    void onKeyReleased(int keyCode) override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);

    // Level lookup (normal table for modes 0..3, hard table for mode 4); both end in funTubeSet.
    void funLvl();
    void funLvlHard();
    // tubeCount, tubePos and tubeOrder from filledCount.
    void funTubeSet();
    // Per-frame re-skin check armed by the settings button; applies a changed ball set or
    // skin once the popups are closed, then unschedules itself.
    void isThemeChange(float dt);
    void setTouchOn();
    void keyPadEnable();

    // Lifts the top ball of tube tapTube.
    void funCommon();
    // True when every filled tube holds four balls of one colour; then the level is done.
    bool pzlDone();

    // Rewards.
    void funHintPopup();      // opens the locked extra tube's watch-video offer
    void ResumeBtnClicked();  // the offer's watch button
    void cancleBtnClicked();  // the offer's close button
    void getReward();         // the unlock video was earned: the extra tube opens
    void getReward1();        // the undo-refill video was earned: three more undos
    void getRewardSkipLvl();  // the skip video was earned: on to the next level

    // Poll keys of the three reward videos (RewardPoll).
    static inline const std::string kUnlockPoll = "getReward";
    static inline const std::string kUndoPoll = "getReward1";
    static inline const std::string kSkipPoll = "getRewardSkipLvl";

    bool isBusy() const { return busy; }
    bool isExtraTubeLocked() const;
    bool isOfferOpen() const;

    // ---- members (node pointers are owned by the scene graph) ----
    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, kMaxTubes> tubeSprite{};
    std::array<std::array<eng::Sprite*, kSlots>, kMaxTubes> ballSprite{};  // [start tube][start slot]
    eng::Sprite* settingBtn = nullptr;
    eng::Sprite* restartBtn = nullptr;
    eng::Sprite* undoBtn = nullptr;
    eng::Sprite* hintIcon = nullptr;   // the +3 icon of the undo refill
    eng::Sprite* videoIcon = nullptr;  // the extra tube's lock: opaque means locked
    eng::Sprite* skipBtn = nullptr;
    eng::Sprite* topPanel = nullptr;
    eng::Label* lvlLabel = nullptr;
    eng::Label* undoLabel = nullptr;   // the undo stock, inside the undo button
    std::array<eng::Vec2, kMaxTubes> tubePos{};
    std::array<eng::Vec2, kUndoDepth> undoPos{};  // the moved ball's slot before the move
    std::array<std::array<eng::Vec2, kSlots + 1>, kMaxTubes> slotPos{};
    int liftRow = -1, liftCol = -1, liftTube = -1;
    int tapTube = -1;
    int valUndo = 0;
    int tubeCount = 0;
    int filledCount = 0;
    std::array<std::array<int, kSlots>, kMaxTubes> tag{};
    std::array<int, kUndoDepth> undoTo{}, undoFrom{}, undoBallRow{}, undoBallCol{};
    int complete = 0;
    int openBall = 0, openSkin = 0;
    std::array<std::string, kMaxTubes> tubeStr;
    bool busy = false;
    std::array<eng::ParticleSystem*, kMaxTubes> tubeParticle{};
    std::array<int, kMaxTubes> tubeOrder{};
    std::array<bool, kMaxTubes> doneTag{};
    // The unlock offer (its shield, panel and buttons); kept after it closes.
    std::shared_ptr<idioms::WatchVideoOffer> offer;

protected:
    ~BallSort() override;

private:
    // The ball waiting at a tube's hover slot: where it was lifted from, for the history.
    struct Lift {
        int from = -1, row = -1, col = -1;
        eng::Vec2 pos;
    };

    void buildTopRow();
    void placeTube(int t, eng::Vec2 at);
    void burstParticles(int t);
    void loadRow(const BallSortRow& row, bool hard);
    bool isPastTable() const;

    // Moves (BallSortMoves.cpp).
    eng::Sprite* ballAt(int tube, int slot) const;
    int topSlot(int tube) const;
    bool handleTubeTap(int t);  // true: the handler ends here
    void putBack();
    void moveOnto(int t);
    void moveIntoEmpty(int t);
    void refuse(int t, bool fullTube);
    void clearLift();
    void recordMove(int to);
    bool lockedTubeTapped(int t);
    void openSettings();
    void undoMove();
    void restartLevel();
    void resetBoard();
    void delayedReset();
    void openOverlay();

    // Rewards (BallSortRewards.cpp).
    void undoRefill();
    void skipRequest();
    void skipReward();
    bool skipStillApplies() const;

    Lift lift_;
    bool resetting_ = false;  // the delayed reset's balls are still settling
};
