#include "hosts/headless/screenshots.h"

void installScreenshots(host::HeadlessHost&) {}
