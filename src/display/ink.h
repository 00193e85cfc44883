// Inks: what a pixel of a two-plane build shows, and the one table that says which bits each ink
// is in the toolkit's two planes and in the e-paper controllers' RAMs. The transfers and our
// drivers derive their bits from this table (the drivers check it at compile time), the docs
// (docs/colour.md) print it, and the tests hold the emulated controllers to it.
#pragma once

#include <cstdint>

#ifndef QUORVANE_PLANES
#define QUORVANE_PLANES 1
#endif
static_assert(QUORVANE_PLANES == 1 || QUORVANE_PLANES == 2, "QUORVANE_PLANES is 1 or 2");

// A pixel's two bits and each controller's RAM bits for it. Plane 1 is bit_buffer, plane 2
// colour_buffer. ink_light_grey has ink_red's bits: a grey panel has no red, a red panel no grey;
// (1, 1) on a red panel shows red (the controllers let red win).
struct ink_bits {
  std::uint8_t plane1, plane2;           // the toolkit's planes
  std::uint8_t ssd16xx_bw, ssd16xx_red;  // SSD16xx RAM 0x24 (BW) and 0x26 (RED)
  std::uint8_t uc8176_dtm1, uc8176_dtm2; // UC8176 DTM1 (0x10) and DTM2 (0x13), red mode
};

// Indexed by enum ink (two-plane builds) in the order ink_white, ink_black, ink_red,
// ink_dark_grey, ink_light_grey. The UC8176 has no grey: its columns for the greys are those of
// the bits' rule (DTM1 = NOT plane 1, DTM2 = NOT plane 2), never shown as grey.
constexpr ink_bits INK_TABLE[5] = {
    {0, 0, 1, 0, 1, 1}, // white
    {1, 0, 0, 0, 0, 1}, // black
    {0, 1, 1, 1, 1, 0}, // red
    {1, 1, 0, 1, 0, 0}, // dark grey
    {0, 1, 1, 1, 1, 0}, // light grey
};
constexpr int INK_COUNT = 5;

// The rules every row of the table follows, so that a whole plane goes to a RAM as one transfer:
// SSD16xx BW = NOT plane 1, RED = plane 2; UC8176 DTM1 = NOT plane 1, DTM2 = NOT plane 2.
constexpr bool ink_table_follows_transfers() {
  for (const ink_bits &i : INK_TABLE)
    if (i.ssd16xx_bw != !i.plane1 || i.ssd16xx_red != i.plane2 || i.uc8176_dtm1 != !i.plane1 ||
        i.uc8176_dtm2 != !i.plane2)
      return false;
  return true;
}
static_assert(ink_table_follows_transfers(), "each RAM receives one plane, inverted or not");

// A four-grey panel (SSD1680 / SSD1681 driven by our grey waveform): a pixel's group is
// 2 × RED bit + BW bit, and the waveform leaves each group at an ink level of 0 (white) to 20
// (black).
constexpr int GREY_LEVELS = 20;
constexpr int grey_group(const ink_bits &i) {
  return 2 * i.ssd16xx_red + i.ssd16xx_bw;
}
// The level the grey waveform leaves for each group 0 … 3 (black, white, dark grey, light grey).
constexpr int GREY_GROUP_LEVEL[4] = {20, 0, 8, 3};

#if QUORVANE_PLANES == 2
enum ink : std::uint8_t { ink_white, ink_black, ink_red, ink_dark_grey, ink_light_grey };
#else
// One plane: a pixel is lit (on) or dark, and the only ink is ink_black, which set_ink accepts
// and which changes nothing. The other inks are of a type of their own, and set_ink of one of
// them does not compile (a deleted function): a colour picture needs QUORVANE_PLANES=2.
enum ink : std::uint8_t { ink_black = 1 };
enum ink_of_two_plane_builds : std::uint8_t {
  ink_white,
  ink_red = 2,
  ink_dark_grey,
  ink_light_grey
};
#endif
