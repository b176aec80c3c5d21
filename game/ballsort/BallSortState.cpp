#include "ballsort/BallSortState.h"

int flgBall = 0;
int flgSkin = 0;
int adFlg = 0;
bool isTheme = false;
Setting* bs = nullptr;
LCBallSort* lcsd2 = nullptr;

void resetBallSortStateForTests() {
    flgBall = flgSkin = adFlg = 0;
    isTheme = false;
    bs = nullptr;
    lcsd2 = nullptr;
}
