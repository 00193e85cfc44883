#include "TinyEPD.h"

// The BUSY wait's limit: a black/white refresh takes a few seconds at most, a black/white/red
// one up to half a minute.
static const uint32_t BUSY_LIMIT_MS = 10000, COLOUR_BUSY_LIMIT_MS = 40000;

// UC81xx waveform tables for the partial (differential) refresh: each pixel driven by what it
// was (OLD) and is to be (NEW). Only changing pixels get a drive phase.
static const uint8_t UC_LUT_VCOM[44] PROGMEM = {0x00, 0x0A, 0x00, 0x00, 0x00, 0x01};
static const uint8_t UC_LUT_WW[42] PROGMEM = {0x00, 0x0A, 0x00, 0x00, 0x00, 0x01};
static const uint8_t UC_LUT_BW[42] PROGMEM = {0x80, 0x0A, 0x00, 0x00, 0x00, 0x01};
static const uint8_t UC_LUT_WB[42] PROGMEM = {0x40, 0x0A, 0x00, 0x00, 0x00, 0x01};
static const uint8_t UC_LUT_BB[42] PROGMEM = {0x00, 0x0A, 0x00, 0x00, 0x00, 0x01};

TinyEPD::TinyEPD(TinyEPDController controller, int16_t width, int16_t height, int8_t cs, int8_t dc,
                 int8_t rst, int8_t busy)
    : MonoGfx(width, height), kind(controller), cs_pin(cs), dc_pin(dc), rst_pin(rst),
      busy_pin(busy), red_layer(width, height) {}

void TinyEPD::resetPulse() {
  digitalWrite(rst_pin, LOW);
  delay(10);
  digitalWrite(rst_pin, HIGH);
  delay(10);
}

bool TinyEPD::waitIdle() {
  // SSD16xx: BUSY high while busy. UC81xx: BUSY_N low while busy.
  const int busy_level = kind == TINY_EPD_SSD16XX ? HIGH : LOW;
  const uint32_t start = millis();
  while (digitalRead(busy_pin) == busy_level) {
    if (millis() - start > (three_colour ? COLOUR_BUSY_LIMIT_MS : BUSY_LIMIT_MS)) {
      Serial.println(F("TinyEPD: busy timeout"));
      return false;
    }
    delay(1);
  }
  busy_ms = millis() - start;
  return true;
}

void TinyEPD::command(uint8_t code) {
  SPI.beginTransaction(settings);
  digitalWrite(dc_pin, LOW);
  digitalWrite(cs_pin, LOW);
  SPI.transfer(code);
  digitalWrite(cs_pin, HIGH);
  digitalWrite(dc_pin, HIGH);
  SPI.endTransaction();
}

void TinyEPD::data(uint8_t byte) {
  SPI.beginTransaction(settings);
  digitalWrite(cs_pin, LOW);
  SPI.transfer(byte);
  digitalWrite(cs_pin, HIGH);
  SPI.endTransaction();
}

void TinyEPD::command(uint8_t code, const uint8_t *bytes, size_t n) {
  command(code);
  for (size_t i = 0; i < n; i++) data(bytes[i]);
}

void TinyEPD::sendRegion(int16_t b0, int16_t b1, int16_t y0, int16_t y1) {
  sendLayer(buffer, true, b0, b1, y0, y1);
}

void TinyEPD::sendLayer(const uint8_t *layer, bool invert, int16_t b0, int16_t b1, int16_t y0,
                        int16_t y1) {
  const uint8_t flip = invert ? 0xFF : 0x00;
  uint8_t row[64];
  SPI.beginTransaction(settings);
  digitalWrite(cs_pin, LOW);
  for (int16_t y = y0; y < y1; y++) {
    for (int16_t b = b0; b < b1;) {
      size_t n = 0;
      for (; n < sizeof row && b < b1; n++, b++) row[n] = layer[size_t(y) * rowBytes() + b] ^ flip;
      SPI.transfer(row, n);
    }
  }
  digitalWrite(cs_pin, HIGH);
  SPI.endTransaction();
}

bool TinyEPD::begin(uint32_t spi_clock) {
  settings = SPISettings(spi_clock, MSBFIRST, SPI_MODE0);
  if (!allocate() || (three_colour && !red_layer.allocate())) return false;
  pinMode(cs_pin, OUTPUT);
  digitalWrite(cs_pin, HIGH);
  pinMode(dc_pin, OUTPUT);
  digitalWrite(dc_pin, HIGH);
  pinMode(rst_pin, OUTPUT);
  digitalWrite(rst_pin, HIGH);
  pinMode(busy_pin, INPUT);
  SPI.begin();
  resetPulse();
  if (!waitIdle()) return false;
  if (kind == TINY_EPD_SSD16XX) {
    command(0x12); // software reset
    if (!waitIdle()) return false;
    const uint16_t last_gate = h - 1;
    const uint8_t output[] = {uint8_t(last_gate & 0xFF), uint8_t(last_gate >> 8), 0x00};
    command(0x01, output, sizeof output);
    const uint8_t entry = 0x03; // X and Y increment, X first
    command(0x11, &entry, 1);
    const uint8_t border = 0x05;
    command(0x3C, &border, 1);
    const uint8_t sensor = 0x80; // the internal temperature sensor
    command(0x18, &sensor, 1);
  } else {
    // Black/white (bit 4 set) or black/white/red, the waveform from the OTP, not mirrored.
    const uint8_t psr = three_colour ? 0x0F : 0x1F;
    command(0x00, &psr, 1);
    const uint8_t tres[] = {uint8_t(w >> 8), uint8_t(w & 0xFF), uint8_t(h >> 8), uint8_t(h & 0xFF)};
    command(0x61, tres, sizeof tres);
    const uint8_t cdi = three_colour ? 0xF7 : 0x97;
    command(0x50, &cdi, 1);
  }
  return true;
}

void TinyEPD::ssdWindow(int16_t b0, int16_t b1, int16_t y0, int16_t y1) {
  const uint8_t x_window[] = {uint8_t(b0), uint8_t(b1 - 1)};
  command(0x44, x_window, sizeof x_window);
  const uint8_t y_window[] = {lowByte(y0), highByte(y0), lowByte(y1 - 1), highByte(y1 - 1)};
  command(0x45, y_window, sizeof y_window);
  const uint8_t x_counter = uint8_t(b0);
  command(0x4E, &x_counter, 1);
  const uint8_t y_counter[] = {lowByte(y0), highByte(y0)};
  command(0x4F, y_counter, sizeof y_counter);
}

bool TinyEPD::ssdActivate(uint8_t sequence) {
  command(0x22, &sequence, 1);
  command(0x20);
  return waitIdle();
}

// Both layers, a full colour refresh: SSD16xx BW RAM (24) NOT black, RED RAM (26) red as it is
// (bit 1 red); UC81xx DTM1 (10) NOT black, DTM2 (13) NOT red (bit 0 red).
bool TinyEPD::updateColour() {
  const int16_t bytes = rowBytes();
  bool done;
  if (kind == TINY_EPD_SSD16XX) {
    ssdWindow(0, bytes, 0, h);
    command(0x24);
    sendLayer(buffer, true, 0, bytes, 0, h);
    ssdWindow(0, bytes, 0, h);
    command(0x26);
    sendLayer(red_layer.getBuffer(), false, 0, bytes, 0, h);
    done = ssdActivate(0xF7);
  } else {
    command(0x10);
    sendLayer(buffer, true, 0, bytes, 0, h);
    command(0x13);
    sendLayer(red_layer.getBuffer(), true, 0, bytes, 0, h);
    done = ucRefresh();
  }
  if (done) full_done = true;
  return done;
}

bool TinyEPD::update() {
  if (three_colour) return updateColour();
  const int16_t bytes = rowBytes();
  bool done;
  if (kind == TINY_EPD_SSD16XX) {
    // The new picture into both RAMs: the next partial refresh compares against it.
    ssdWindow(0, bytes, 0, h);
    command(0x24);
    sendRegion(0, bytes, 0, h);
    ssdWindow(0, bytes, 0, h);
    command(0x26);
    sendRegion(0, bytes, 0, h);
    done = ssdActivate(0xF7);
  } else {
    const uint8_t psr = 0x1F;
    command(0x00, &psr, 1);
    command(0x13);
    sendRegion(0, bytes, 0, h);
    done = ucRefresh();
  }
  if (done) full_done = true;
  return done;
}

bool TinyEPD::ucRefresh() {
  command(0x04); // power on
  if (!waitIdle()) return false;
  command(0x12); // display refresh
  const bool refreshed = waitIdle();
  command(0x02); // power off
  return waitIdle() && refreshed;
}

bool TinyEPD::updateWindow(int16_t x, int16_t y, int16_t rw, int16_t rh) {
  if (!full_done || three_colour) return update();
  // Clipped to the panel, x widened to whole bytes.
  int16_t x1 = min(int16_t(x + rw), w), y1 = min(int16_t(y + rh), h);
  x = max(x, int16_t(0)), y = max(y, int16_t(0));
  if (x >= x1 || y >= y1) return true;
  const int16_t b0 = x / 8, b1 = (x1 + 7) / 8;
  if (kind == TINY_EPD_SSD16XX) {
    ssdWindow(b0, b1, y, y1);
    command(0x24);
    sendRegion(b0, b1, y, y1);
    if (!ssdActivate(0xFC)) return false;
    // The old RAM now holds what the glass shows, for the next partial refresh.
    ssdWindow(b0, b1, y, y1);
    command(0x26);
    sendRegion(b0, b1, y, y1);
    return ssdActivate(0x83); // analog and clock off
  }
  const uint8_t psr = 0x3F; // the waveform from the tables below
  command(0x00, &psr, 1);
  uint8_t table[44];
  memcpy_P(table, UC_LUT_VCOM, sizeof UC_LUT_VCOM);
  command(0x20, table, sizeof UC_LUT_VCOM);
  const uint8_t *const tables[] = {UC_LUT_WW, UC_LUT_BW, UC_LUT_WB, UC_LUT_BB};
  for (uint8_t t = 0; t < 4; t++) {
    memcpy_P(table, tables[t], 42);
    command(0x21 + t, table, 42);
  }
  command(0x91); // partial mode in
  const uint16_t left = b0 * 8, right = b1 * 8 - 1, bottom = y1 - 1;
  const uint8_t window[] = {highByte(left),   lowByte(left),   highByte(right),
                            lowByte(right),   highByte(y),     lowByte(y),
                            highByte(bottom), lowByte(bottom), 0x01};
  command(0x90, window, sizeof window);
  command(0x13);
  sendRegion(b0, b1, y, y1);
  const bool done = ucRefresh();
  command(0x92); // partial mode out
  return done;
}

void TinyEPD::sleep() {
  if (kind == TINY_EPD_SSD16XX) {
    const uint8_t mode = 0x01; // deep sleep mode 1: the RAM kept
    command(0x10, &mode, 1);
  } else {
    const uint8_t check = 0xA5;
    command(0x07, &check, 1);
  }
}
