#include "common/GameState.h"

bool isIphone = false;
bool isIphoneX = false;
bool isPad = false;
bool isIpadMini = false;
bool isAndroid = false;
float Scale_XY = 0.f;

bool isBallSort = false;
bool isBlockMovePzl = false;
bool isNumberPzl = false;
bool isSudoku = false;

int whichLevel = 0;
int whichSubLevel = 0;

bool isPushScene = false;
bool isLvlDone = false;
bool isRateUsPopup = false;

int Time = 0;

bool MUSIC = false;
bool SFX = false;

eng::Vec2 location;
eng::ColorLayer* clrLyr = nullptr;

void resetGameStateForTests() {
    isIphone = isIphoneX = isPad = isIpadMini = isAndroid = false;
    Scale_XY = 0.f;
    isBallSort = isBlockMovePzl = isNumberPzl = isSudoku = false;
    whichLevel = whichSubLevel = 0;
    isPushScene = isLvlDone = isRateUsPopup = false;
    Time = 0;
    MUSIC = SFX = false;
    location = eng::Vec2();
    clrLyr = nullptr;
}
