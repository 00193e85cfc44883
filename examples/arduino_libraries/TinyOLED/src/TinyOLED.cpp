#include "TinyOLED.h"

// What one I2C transmission may carry after its control byte.
#ifdef BUFFER_LENGTH
static const size_t I2C_CHUNK = BUFFER_LENGTH - 1;
#else
static const size_t I2C_CHUNK = 31;
#endif

static const SPISettings OLED_SPI(8000000, MSBFIRST, SPI_MODE0);

TinyOLED::TinyOLED(int16_t width, int16_t height, TwoWire *wire, uint8_t address, int8_t reset_pin)
    : MonoGfx(width, height), wire(wire), address(address), cs(-1), dc(-1), rst(reset_pin) {}

TinyOLED::TinyOLED(int16_t width, int16_t height, int8_t cs_pin, int8_t dc_pin, int8_t reset_pin)
    : MonoGfx(width, height), wire(nullptr), address(0), cs(cs_pin), dc(dc_pin), rst(reset_pin) {}

void TinyOLED::commands(const uint8_t *list, size_t n) {
  if (wire) {
    // Control byte 0x00: every byte after it in the transmission is a command.
    while (n > 0) {
      const size_t part = n < I2C_CHUNK ? n : I2C_CHUNK;
      wire->beginTransmission(address);
      wire->write(uint8_t(0x00));
      wire->write(list, part);
      if (wire->endTransmission() != 0) ok = false;
      list += part, n -= part;
    }
    return;
  }
  SPI.beginTransaction(OLED_SPI);
  digitalWrite(dc, LOW);
  digitalWrite(cs, LOW);
  for (size_t i = 0; i < n; i++) SPI.transfer(list[i]);
  digitalWrite(cs, HIGH);
  SPI.endTransaction();
}

bool TinyOLED::begin() {
  if (!allocate()) return false;
  if (wire) {
    wire->begin();
    wire->setClock(400000);
  } else {
    pinMode(cs, OUTPUT);
    digitalWrite(cs, HIGH);
    pinMode(dc, OUTPUT);
    SPI.begin();
  }
  if (rst >= 0) {
    pinMode(rst, OUTPUT);
    digitalWrite(rst, HIGH);
    delay(1);
    digitalWrite(rst, LOW);
    delay(10);
    digitalWrite(rst, HIGH);
  }
  const uint8_t tall = h > 32;
  const uint8_t init[] = {
      0xAE, // display off
      0xD5,
      0x80, // clock
      0xA8,
      uint8_t(h - 1), // multiplex: the rows in use
      0xD3,
      0x00, // no display offset
      0x40, // start line 0
      0x8D,
      0x14, // charge pump on
      0x20,
      0x00, // horizontal addressing
      0xA1, // column 127 is segment 0 (the module is mounted turned)
      0xC8, // COM scanned from the last
      0xDA,
      uint8_t(tall ? 0x12 : 0x02), // COM pins: alternative on 64-row modules, sequential on 32
      0x81,
      0xCF, // contrast
      0xD9,
      0xF1, // pre-charge
      0xDB,
      0x40, // VCOMH
      0xA4, // the RAM shown
      0xA6, // not inverted
  };
  ok = true;
  commands(init, sizeof init);
  fillScreen(MONO_WHITE);
  display();
  command(0xAF); // display on
  return ok;
}

void TinyOLED::display() {
  const uint8_t window[] = {0x21, 0, uint8_t(w - 1), 0x22, 0, uint8_t(h / 8 - 1)};
  commands(window, sizeof window);
  // GDDRAM: a byte is eight rows of one column of a page, bit 0 the top row.
  const size_t total = size_t(w) * (h / 8);
  uint8_t chunk[128];
  size_t sent = 0;
  const size_t per = wire ? (I2C_CHUNK < sizeof chunk ? I2C_CHUNK : sizeof chunk) : sizeof chunk;
  while (sent < total) {
    size_t n = 0;
    for (; n < per && sent + n < total; n++) {
      const size_t at = sent + n;
      const int16_t x = int16_t(at % w), page = int16_t(at / w);
      uint8_t b = 0;
      for (uint8_t bit = 0; bit < 8; bit++)
        if (getPixel(x, page * 8 + bit)) b |= uint8_t(1 << bit);
      chunk[n] = b;
    }
    if (wire) {
      wire->beginTransmission(address);
      wire->write(uint8_t(0x40)); // control byte: data follows
      wire->write(chunk, n);
      wire->endTransmission();
    } else {
      SPI.beginTransaction(OLED_SPI);
      digitalWrite(dc, HIGH);
      digitalWrite(cs, LOW);
      SPI.transfer(chunk, n);
      digitalWrite(cs, HIGH);
      SPI.endTransaction();
    }
    sent += n;
  }
}

void TinyOLED::setContrast(uint8_t contrast) {
  const uint8_t list[] = {0x81, contrast};
  commands(list, sizeof list);
}

void TinyOLED::invert(bool on) {
  command(on ? 0xA7 : 0xA6);
}

void TinyOLED::sleep(bool on) {
  command(on ? 0xAE : 0xAF);
}
