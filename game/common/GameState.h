#pragma once
// Process-wide game state shared by the screens. Everything starts zeroed when the module
// loads; only the writers named beside each variable change it.
#include "engine/base/geometry.h"

namespace eng {
class ColorLayer;
}

// Device class, set at launch.
extern bool isIphone;    // frame height below 2000 pixels
extern bool isIphoneX;   // frame height 2000 pixels or more
extern bool isPad;       // never set
extern bool isIpadMini;  // never set
extern bool isAndroid;   // set at every launch
extern float Scale_XY;   // vertical scale of the splash picture: 0.76 phone, 0.63 tall phone

// The running puzzle; each board sets its own, the home menu clears all four.
extern bool isBallSort;
extern bool isBlockMovePzl;
extern bool isNumberPzl;
extern bool isSudoku;

// The chosen mode, pack, size or difficulty, and the 0-based level inside it.
extern int whichLevel;
extern int whichSubLevel;

// Input gate and popup pause flag: while set, the touch and back-key handlers of the screen
// underneath return at once.
extern bool isPushScene;
extern bool isLvlDone;      // the running level is solved
extern bool isRateUsPopup;  // the rate-us popup is open (nothing opens it)

extern int Time;  // seconds of the finished Number Puzzle or Sudoku game

// Mirrors of the settings isMusic and isSFX.
extern bool MUSIC;
extern bool SFX;

extern eng::Vec2 location;      // scratch touch point of the running touch handler
extern eng::ColorLayer* clrLyr; // banner strip of the full screen built last

// Zeroes every variable above, as a new process would find them (tests).
void resetGameStateForTests();
