// An OLED sketch as it is written for a board: TinyOLED sends a MonoGfx frame buffer to an
// SSD1306 module over I2C (Wire), or with OLED_SPI defined over 4-wire SPI. The encoder, decoded
// by interrupts on both its pins, moves a marker along a scale; select inverts the screen.
#include <TinyOLED.h>
#include <Wire.h>

const int ENCODER_A = 34, ENCODER_B = 35, BUTTON_SELECT = 27;

#ifdef OLED_SPI
const int OLED_CS = 5, OLED_DC = 17, OLED_RST = 16;
TinyOLED oled(128, 64, OLED_CS, OLED_DC, OLED_RST);
#define BUS_NAME "SPI"
#else
TinyOLED oled(128, 64, &Wire, 0x3C);
#define BUS_NAME "I2C"
#endif

volatile long edges = 0;
volatile uint8_t last_pins = 3;
bool inverted = false, select_was_down = false;
long shown = -1;
template <int W, int H> struct Pair { int w = W, h = H; };
template <int N> struct Span { static const int value = N; };
// prototypes:
void onEdge();
void draw(long position);
template <typename T> int reach();
void mark(long at, Pair<7, 7> size);
// end of prototypes

void setup() {
  Serial.begin(115200);
  pinMode(ENCODER_A, INPUT_PULLUP);
  pinMode(ENCODER_B, INPUT_PULLUP);
  pinMode(BUTTON_SELECT, INPUT_PULLUP);
  attachInterrupt(digitalPinToInterrupt(ENCODER_A), onEdge, CHANGE);
  attachInterrupt(digitalPinToInterrupt(ENCODER_B), onEdge, CHANGE);
  if (!oled.begin()) {
    Serial.println(F("OLED: no answer"));
    return;
  }
  Serial.println(F("OLED over " BUS_NAME));
}

void loop() {
  const bool down = digitalRead(BUTTON_SELECT) == LOW;
  if (down && !select_was_down) {
    inverted = !inverted;
    oled.invert(inverted);
    Serial.println(inverted ? F("inverted") : F("normal"));
  }
  select_was_down = down;

  noInterrupts();
  const long detents = edges / 4;
  interrupts();
  const long position = constrain(detents, 0L, 10L);
  if (position != shown) {
    shown = position;
    draw(position);
    oled.display();
    Serial.print(F("position "));
    Serial.println(position);
  }
  delay(5);
}

void onEdge() {
  static const int8_t STEP[16] = {0, -1, 1, 0, 1, 0, 0, -1, -1, 0, 0, 1, 0, 1, -1, 0};
  const uint8_t pins = (digitalRead(ENCODER_A) ? 2 : 0) | (digitalRead(ENCODER_B) ? 1 : 0);
  edges += STEP[(last_pins << 2) | pins];
  last_pins = pins;
}

#define SHOW_SCALE 1
namespace scale {
int ticks() { return 11; }
}
#if SHOW_SCALE
void draw(long position) {
  oled.fillScreen(MONO_WHITE);
  oled.setTextColor(MONO_BLACK);
  oled.setTextSize(1);
  oled.setCursor(2, 2);
  oled.print(F("Arduino OLED"));
  oled.setTextSize(2);
  oled.setCursor(2, 18);
  oled.printf("pos %ld", position);
  // The scale: eleven ticks, the marker under the position's.
  for (int i = 0; i <= 10; i++) oled.drawFastVLine(9 + i * scale::ticks(), 44, i % 5 ? 4 : 7, MONO_BLACK);
  oled.drawFastHLine(9, 48, 111, MONO_BLACK);
  mark(position, Pair<7, 7>());
  oled.drawRect(0, 0, reach<Span<128>>(), 64, MONO_BLACK);
}
#else
void draw(NoScale position) {}
#endif

template <typename T = Span<11>> int reach() { return T::value; }

void mark(long at, Pair<7, 7> size = Pair<7, 7>()) {
  oled.fillRect(9 + int(at) * reach() - 3, 53, size.w, size.h, MONO_BLACK);
}
