#pragma once
// Design-space helpers: every screen passes its x positions and widths through designX, its
// y positions and heights through designY. With the fixed 768x1024 design resolution both
// return their argument.
float designX(float v);
float designY(float v);
