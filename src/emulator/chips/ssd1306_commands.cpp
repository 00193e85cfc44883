// The OLED chips' command table: how many parameters each command takes on each chip, and its
// name in the trace.
#include "emulator/chips/ssd1306.h"

// The parameters a command takes, or -1 for a byte that is not a command of the chip. The
// SH1106 ignores the SSD1306's addressing, scrolling and charge-pump commands: -2.
int ssd1306_parameters(oled_kind kind, std::uint8_t b) {
  if (b <= 0x1F || (b >= 0x40 && b <= 0x7F) || (b >= 0xB0 && b <= 0xB7)) return 0;
  switch (b) {
  case 0x81:
  case 0xA8:
  case 0xD3:
  case 0xD5:
  case 0xD9:
  case 0xDA:
  case 0xDB:
    return 1;
  case 0xA0:
  case 0xA1:
  case 0xA4:
  case 0xA5:
  case 0xA6:
  case 0xA7:
  case 0xAE:
  case 0xAF:
  case 0xC0:
  case 0xC8:
  case 0xE3:
    return 0;
  default:
    break;
  }
  if (kind == oled_sh1106) {
    if ((b & 0xF0) == 0xC0) return 0; // COM scan direction: 1100 D***
    if (b == 0x20 || b == 0x21 || b == 0x22 || (b >= 0x26 && b <= 0x2F) || b == 0x8D) return -2;
    if (b == 0xAD) return 1;
    if ((b >= 0x30 && b <= 0x33) || b == 0xE0 || b == 0xEE) return 0;
    return -1;
  }
  switch (b) {
  case 0x20:
  case 0x8D:
    return 1;
  case 0x21:
  case 0x22:
  case 0xA3:
    return 2;
  case 0x26:
  case 0x27:
    return 6;
  case 0x29:
  case 0x2A:
    return 5;
  case 0x2E:
  case 0x2F:
    return 0;
  default:
    return -1;
  }
}

const char *ssd1306_command_name(std::uint8_t b) {
  if (b <= 0x0F) return "column low nibble";
  if (b <= 0x1F) return "column high nibble";
  if (b >= 0x30 && b <= 0x33) return "pump voltage";
  if (b >= 0x40 && b <= 0x7F) return "display start line";
  if (b >= 0xB0 && b <= 0xB7) return "page";
  switch (b) {
  case 0x20:
    return "addressing mode";
  case 0x21:
    return "column range";
  case 0x22:
    return "page range";
  case 0x26:
  case 0x27:
    return "horizontal scroll set-up";
  case 0x29:
  case 0x2A:
    return "vertical and horizontal scroll set-up";
  case 0x2E:
    return "scroll off";
  case 0x2F:
    return "scroll on";
  case 0x81:
    return "contrast";
  case 0x8D:
    return "charge pump";
  case 0xA0:
  case 0xA1:
    return "segment remap";
  case 0xA3:
    return "vertical scroll area";
  case 0xA4:
  case 0xA5:
    return "entire display lit";
  case 0xA6:
  case 0xA7:
    return "inverse";
  case 0xA8:
    return "multiplex ratio";
  case 0xAD:
    return "DC-DC";
  case 0xAE:
    return "display off";
  case 0xAF:
    return "display on";
  case 0xC0: // the SH1106 also knows C1 … C7, C9 … CF
  case 0xC1:
  case 0xC2:
  case 0xC3:
  case 0xC4:
  case 0xC5:
  case 0xC6:
  case 0xC7:
  case 0xC8:
  case 0xC9:
  case 0xCA:
  case 0xCB:
  case 0xCC:
  case 0xCD:
  case 0xCE:
  case 0xCF:
    return "COM scan direction";
  case 0xD3:
    return "display offset";
  case 0xD5:
    return "clock";
  case 0xD9:
    return "pre-charge";
  case 0xDA:
    return "COM pins";
  case 0xDB:
    return "VCOMH";
  case 0xE0:
    return "read-modify-write";
  case 0xE3:
    return "no operation";
  case 0xEE:
    return "end of read-modify-write";
  default:
    return "?";
  }
}
