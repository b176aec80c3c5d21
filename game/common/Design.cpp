#include "common/Design.h"

#include "engine/runtime/director.h"

float designX(float v) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return win.width / (win.width < win.height ? 768.f : 1024.f) * v;
}

float designY(float v) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return win.height / (win.width > win.height ? 768.f : 1024.f) * v;
}
