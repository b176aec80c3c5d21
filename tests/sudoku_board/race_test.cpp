// Races around the third mistake, the win and the board's delayed presses, each a scripted
// timing of taps and back keys frame by frame. Every row ends by reading what is open over the
// board (never more than one popup or offer), which screen runs, the clock and the hint stock.
#include "board_fixture.h"
#include "engine/runtime/probe.h"
#include "sudoku/LMSudoku.h"
#include "tests/harness/walk.h"

namespace sudokutest {
namespace {

using Report = FakeJavaCalls::Report;

enum class Over { Nothing, ExitPopup, Difficulty, GameOverOffer, LevelComplete };
enum class Screen { SameBoard, NewBoard, Home };

const char* name(Over o) {
    switch (o) {
    case Over::Nothing: return "nothing";
    case Over::ExitPopup: return "the exit popup";
    case Over::Difficulty: return "the difficulty popup";
    case Over::GameOverOffer: return "the game-over offer";
    case Over::LevelComplete: return "the level complete";
    }
    return "?";
}

class Races;

struct Race {
    const char* name;
    void (Races::*script)();
    Over over;      // what is open over the running screen at the end
    Screen screen;  // which screen runs at the end
    bool clock;     // a board's clock ticks at the end
    int stock;      // the hint stock at the end
};

class Races : public SudokuTest, public ::testing::WithParamInterface<Race> {
public:
    void SetUp() override {
        open(0);
        first = board;
    }

    // ---- the scripts (the timings of the table) ----

    // Back within the half second between the third mistake and the offer.
    void backKeyAfterThirdMistake() {
        threeMistakes();
        const double third = tapStart();
        h.advance(0.1);
        h.back();
        EXPECT_FALSE(exitPopupOpen());
        h.advanceTo(third + 2.0);
    }
    void backButtonAfterThirdMistake() { tapAfterThirdMistake(board->backBtn); }
    // A press that started before the third mistake lands 0.4 s after its tap, inside the
    // half second.
    void backButtonJustBeforeThirdMistake() { pressThenThirdMistake(board->backBtn); }
    void menuAfterThirdMistake() { tapAfterThirdMistake(board->menuBtn); }
    void menuJustBeforeThirdMistake() { pressThenThirdMistake(board->menuBtn); }
    void tutorialAfterThirdMistake() { tapAfterThirdMistake(board->tutorialBtn); }
    void tutorialJustBeforeThirdMistake() { pressThenThirdMistake(board->tutorialBtn); }
    // A hint tapped inside the half second lands after the offer has opened.
    void hintLandsOverTheOffer() {
        threeMistakes();
        const double third = tapStart();
        const std::size_t hidden = hiddenCells().size();
        h.advanceTo(third + 0.3);
        pressHint();
        h.advanceTo(third + 2.0);
        EXPECT_EQ(hiddenCells().size(), hidden) << "nothing revealed";
    }
    // With no hint in stock the press asks for a video; the third mistake comes first.
    void hintVideoJustBeforeThirdMistake() {
        store("globleHintSudoku", 0);
        pressThenThirdMistake(board->hintBtn);
        EXPECT_EQ(videos(), 0u);
    }
    // Once the second chance is earned the game is on again: Back opens the exit popup
    // before the mistakes are cleared.
    void backKeyAfterAnEarnedSecondChance() {
        threeMistakes();
        waitOfferIn();
        videoWill(Report::Earned);
        tapNode(board->secChanceOffer->watchButton());
        h.advance(0.5 + kFrame);
        const double result = waitForResult(Sudoku::kSecChancePoll);
        h.advanceTo(result + 1.0 + 2 * kFrame);
        h.back();
        h.advance(0.6);
        EXPECT_EQ(mistakes(), "Mistake : 3/3");
    }
    // A back press that lands on a board the last digit has just solved.
    void backButtonJustBeforeTheWin() {
        const std::vector<Cell> todo = hiddenCells();
        const Cell last = todo.back();
        fillByTaps({todo.begin(), todo.end() - 1});
        select(last.r, last.c);
        waitIdle(digitButton(solution(last.r, last.c)));
        tapNode(board->backBtn);
        tapNode(digitButton(solution(last.r, last.c)));
        const double won = tapStart();
        ASSERT_TRUE(board->isWon());
        h.advanceTo(won + 3.5 + 3 * kFrame);
    }
    // The board left through a fade (standing for any way off it) while the win's 3.5 s run:
    // the level complete is not built on the board being left, nor its time recorded.
    void leftDuringTheWin() {
        solveByTaps();
        const double won = tapStart();
        ASSERT_TRUE(board->isWon());
        h.advanceTo(won + 3.0);
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, MainScreen::createScene()));
        h.advanceTo(won + 3.0 + 2.5);
        EXPECT_EQ(eng::probe::byType<LCSudoku>().size(), 0u);
        EXPECT_EQ(effects("level_complete.mp3"), 0u);
        EXPECT_EQ(eng::SettingsStore::shared().getInt("gTimeSudoku_0"), 0);
        EXPECT_TRUE(eng::logs::contains("the screen is being left; not started"));
    }
    // The same in the half second before the offer.
    void leftBeforeTheOffer() {
        threeMistakes();
        const double third = tapStart();
        h.advanceTo(third + 0.2);
        const std::size_t opens = effects("pop open 2.mp3");
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, MainScreen::createScene()));
        h.advanceTo(third + 0.7);
        EXPECT_FALSE(first->isOfferOpen()) << "not on the board fading out";
        h.advanceTo(third + 0.2 + 2.5);  // the board is gone with its scene
        first = nullptr;
        EXPECT_EQ(effects("pop open 2.mp3"), opens);
        EXPECT_TRUE(eng::logs::contains("the screen is being left; not started"));
    }
    // A popup that no tap can open then (opened by the test) is over the board when the offer
    // is due: the offer waits for it to close instead of opening over it or never.
    void offerWaitsForAPopup() {
        threeMistakes();
        const double third = tapStart();
        h.advanceTo(third + 0.2);
        idioms::openPopup<LMSudoku>(board, 500, lms1);
        h.advanceTo(third + 1.2);
        EXPECT_FALSE(board->isOfferOpen());
        h.back();  // closes the difficulty popup
        h.advance(0.46 + 2 * kFrame);
        EXPECT_EQ(harness::popupOn<LMSudoku>(board), nullptr);
        h.advance(1.0);
    }
    // Solved during the new game's wait: the new board comes as the button promised, with
    // nothing over it, and takes taps.
    void solvedDuringTheNewGameWait() {
        std::vector<Cell> todo = hiddenCells();
        const Cell a = todo.back();
        Cell b{-1, -1};
        for (Cell cell : todo)
            if (solution(cell.r, cell.c) != solution(a.r, a.c)) b = cell;
        ASSERT_GE(b.r, 0);
        std::vector<Cell> rest;
        for (Cell cell : todo)
            if ((cell.r != a.r || cell.c != a.c) && (cell.r != b.r || cell.c != b.c)) rest.push_back(cell);
        fillByTaps(rest);
        const int wrong = solution(b.r, b.c);
        for (int i = 0; i < 3; ++i) {
            enter(a.r, a.c, wrong);
            if (i == 2) break;
            waitIdle(board->eraseBtn);
            tapNode(board->eraseBtn);
            h.advance(0.5);
        }
        waitOfferIn();
        ASSERT_TRUE(board->isOfferOpen());
        tapNode(board->secChanceOffer->closeButton());
        const double tapped = tapStart();
        h.advanceTo(tapped + 1.1 + 2 * kFrame);
        ASSERT_FALSE(board->isOfferOpen());
        enter(a.r, a.c, solution(a.r, a.c));
        enter(b.r, b.c, solution(b.r, b.c));
        ASSERT_TRUE(board->isWon());
        waitSceneChange();
        h.advance(1.0 + 2 * kFrame);  // the new board's entry
        board = runningBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(eng::probe::byType<LCSudoku>().size(), 0u);
        const Cell cell = hiddenCells().front();
        tapNode(box(cell.r, cell.c));
        EXPECT_EQ(board->selectedRow * 9 + board->selectedCol, cell.r * 9 + cell.c) << "it takes taps";
    }

    Sudoku* first = nullptr;  // the board the row started on (compared, not read, once it may be gone)

private:
    // A top-bar button tapped 0.1 s after the third mistake takes no press.
    void tapAfterThirdMistake(eng::Node* button) {
        threeMistakes();
        const double third = tapStart();
        h.advance(0.1);
        tapNode(button);
        EXPECT_EQ(button->getOpacity(), 255);
        EXPECT_EQ(button->getNumberOfRunningActions(), 0u) << "the button takes no press";
        h.advanceTo(third + 2.0);
    }
    // Two wrong digits, then a tap on `button` and the third wrong digit two frames later.
    void pressThenThirdMistake(eng::Node* button) {
        const std::vector<Cell> todo = hiddenCells();
        for (int i = 0; i < 2; ++i) enter(todo[i].r, todo[i].c, wrongDigit(todo[i].r, todo[i].c));
        const Cell third = todo[2];
        const int digit = wrongDigit(third.r, third.c);
        select(third.r, third.c);
        waitIdle(digitButton(digit));
        waitIdle(button);
        tapNode(button);
        tapNode(digitButton(digit));
        const double at = tapStart();
        ASSERT_EQ(board->mistakeCount, 3);
        h.advanceTo(at + 2.0);
    }
};

const Race kRaces[] = {
    {"BackKeyAfterTheThirdMistake", &Races::backKeyAfterThirdMistake, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"BackButtonAfterTheThirdMistake", &Races::backButtonAfterThirdMistake, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"BackButtonJustBeforeTheThirdMistake", &Races::backButtonJustBeforeThirdMistake, Over::GameOverOffer, Screen::SameBoard,
     false, 1},
    {"MenuAfterTheThirdMistake", &Races::menuAfterThirdMistake, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"MenuJustBeforeTheThirdMistake", &Races::menuJustBeforeThirdMistake, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"TutorialAfterTheThirdMistake", &Races::tutorialAfterThirdMistake, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"TutorialJustBeforeTheThirdMistake", &Races::tutorialJustBeforeThirdMistake, Over::GameOverOffer, Screen::SameBoard, false,
     1},
    {"HintLandingOverTheOffer", &Races::hintLandsOverTheOffer, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"HintVideoJustBeforeTheThirdMistake", &Races::hintVideoJustBeforeThirdMistake, Over::GameOverOffer, Screen::SameBoard,
     false, 0},
    {"BackKeyAfterAnEarnedSecondChance", &Races::backKeyAfterAnEarnedSecondChance, Over::ExitPopup, Screen::SameBoard, false,
     1},
    {"BackButtonJustBeforeTheWin", &Races::backButtonJustBeforeTheWin, Over::LevelComplete, Screen::SameBoard, false, 1},
    {"LeftDuringTheWin", &Races::leftDuringTheWin, Over::Nothing, Screen::Home, false, 1},
    {"LeftBeforeTheOffer", &Races::leftBeforeTheOffer, Over::Nothing, Screen::Home, false, 1},
    {"OfferWaitsForAPopupOverTheBoard", &Races::offerWaitsForAPopup, Over::GameOverOffer, Screen::SameBoard, false, 1},
    {"SolvedDuringTheNewGameWait", &Races::solvedDuringTheNewGameWait, Over::Nothing, Screen::NewBoard, true, 1},
};

TEST_P(Races, EndWithOneThingOpenAndTheBoardInTheRightState) {
    const Race& race = GetParam();
    (this->*race.script)();
    if (HasFatalFailure()) return;

    eng::Node* layer = screenLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(harness::inTransition());
    EXPECT_EQ(eng::Director::getInstance()->getSceneCount(), 1u) << "no rules screen pushed";
    Sudoku* now = runningBoard();
    switch (race.screen) {
    case Screen::SameBoard: EXPECT_EQ(now, first); break;
    case Screen::NewBoard: EXPECT_TRUE(now && now != first); break;
    case Screen::Home: EXPECT_NE(dynamic_cast<MainScreen*>(layer), nullptr); break;
    }

    std::vector<Over> open;
    if (now && now->isOfferOpen()) open.push_back(Over::GameOverOffer);
    for (eng::Layer* popup : harness::popupsOn(layer)) {
        if (dynamic_cast<ExitGame*>(popup)) open.push_back(Over::ExitPopup);
        else if (dynamic_cast<LMSudoku*>(popup)) open.push_back(Over::Difficulty);
        else if (dynamic_cast<LCSudoku*>(popup)) open.push_back(Over::LevelComplete);
        else ADD_FAILURE() << "an unexpected popup is open";
    }
    ASSERT_LE(open.size(), 1u) << "two things open at once: " << name(open[0]) << " and " << name(open[1]);
    EXPECT_EQ(name(open.empty() ? Over::Nothing : open[0]), name(race.over));

    // The offer leaves the gate alone; every popup sets it; a bare screen has it clear.
    const bool gate = race.over == Over::ExitPopup || race.over == Over::Difficulty || race.over == Over::LevelComplete;
    EXPECT_EQ(isPushScene, gate);
    if (!gate) {
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    }
    if (now) {
        EXPECT_EQ(now->isClockRunning(), race.clock);
    }
    EXPECT_EQ(stock(), race.stock);
}

INSTANTIATE_TEST_SUITE_P(Sudoku, Races, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sudokutest
