// An e-paper sketch as it is written for a board: TinyEPD drives the panel's controller through
// SPI and four pins, MonoGfx draws and prints into its frame buffer. The select button counts
// by an interrupt, up and down are polled, and the encoder is decoded by interrupts on both of
// its pins. Each change is shown by a partial refresh of the status box and printed on Serial.
// Built for a 400 x 300 SSD1683 panel, or (with EPAPER_UC8176 defined) a UC8176 one.
#include <SPI.h>
#include <TinyEPD.h>

// The board's wiring (a common ESP32 one).
const int EPD_CS = 5, EPD_DC = 17, EPD_RST = 16, EPD_BUSY = 4;
const int BUTTON_UP = 32, BUTTON_DOWN = 33, BUTTON_SELECT = 27;
const int ENCODER_A = 34, ENCODER_B = 35;
// The status box, which each change redraws by a partial refresh.
const int16_t STATUS_X = 40, STATUS_Y = 150, STATUS_W = 320, STATUS_H = 110;

#ifdef EPAPER_UC8176
TinyEPD epd(TINY_EPD_UC81XX, 400, 300, EPD_CS, EPD_DC, EPD_RST, EPD_BUSY);
#define CONTROLLER_NAME "UC8176"
#else
TinyEPD epd(TINY_EPD_SSD16XX, 400, 300, EPD_CS, EPD_DC, EPD_RST, EPD_BUSY);
#define CONTROLLER_NAME "SSD1683"
#endif

volatile int selects = 0;
volatile long encoder_position = 0;
volatile uint8_t encoder_state = 0;
int level = 5;
bool up_was_down = false, down_was_down = false;
// prototypes:
void pollButton(int pin, bool &was_down, int step);
void onSelect();
uint8_t readEncoderPins();
void onEncoder();
void drawScreen();
void drawStatus(const char *text);
void (*handlerFor(int pin))();
template <int N> int stepOf();
// end of prototypes
void drawStatus(int count, long position);

void setup() {
  Serial.begin(115200);
  pinMode(BUTTON_UP, INPUT_PULLUP);
  pinMode(BUTTON_DOWN, INPUT_PULLUP);
  pinMode(BUTTON_SELECT, INPUT_PULLUP);
  pinMode(ENCODER_A, INPUT_PULLUP);
  pinMode(ENCODER_B, INPUT_PULLUP);
  attachInterrupt(digitalPinToInterrupt(BUTTON_SELECT), handlerFor(BUTTON_SELECT), FALLING);
  attachInterrupt(digitalPinToInterrupt(ENCODER_A), onEncoder, CHANGE);
  attachInterrupt(digitalPinToInterrupt(ENCODER_B), onEncoder, CHANGE);
  encoder_state = readEncoderPins();

  if (!epd.begin()) {
    Serial.println(F("no panel"));
    return;
  }
  drawStatus("starting");
  drawScreen();
  const unsigned long start = millis();
  epd.update();
  Serial.printf("%s: full refresh in %lu ms\n", CONTROLLER_NAME, millis() - start);
}

void loop() {
  static int shown_selects = 0;
  static long shown_position = 0;
  static int shown_level = 5;

  pollButton(BUTTON_UP, up_was_down, +1);
  pollButton(BUTTON_DOWN, down_was_down, -1);

  noInterrupts();
  const int now_selects = selects;
  const long now_position = encoder_position / 4; // four edges a detent
  interrupts();

  if (now_selects != shown_selects || now_position != shown_position || level != shown_level) {
    shown_selects = now_selects, shown_position = now_position, shown_level = level;
    drawStatus(now_selects, now_position);
    const unsigned long start = millis();
    epd.updateWindow(STATUS_X, STATUS_Y, STATUS_W, STATUS_H);
    Serial.print(F("selects "));
    Serial.print(now_selects);
    Serial.print(F(", encoder "));
    Serial.print(now_position);
    Serial.print(F(", level "));
    Serial.print(level);
    Serial.print(F(": partial refresh in "));
    Serial.print(millis() - start);
    Serial.println(F(" ms"));
  }
  delay(10 * stepOf<1>()); // nothing more to do now: the interrupts still count while it waits
}

void pollButton(int pin, bool &was_down, int step) {
  const bool down = digitalRead(pin) == LOW;
  if (down && !was_down) level = constrain(level + step, 0, 10);
  was_down = down;
}

void onSelect() {
  selects++;
}

uint8_t readEncoderPins() {
  return (digitalRead(ENCODER_A) == HIGH ? 2 : 0) | (digitalRead(ENCODER_B) == HIGH ? 1 : 0);
}

// Quadrature: each edge moves the position by one, clockwise when A changes first.
void onEncoder() {
  static const int8_t STEP[16] = {0, -1, 1, 0, 1, 0, 0, -1, -1, 0, 0, 1, 0, 1, -1, 0};
  const uint8_t now = readEncoderPins();
  encoder_position += STEP[(encoder_state << 2) | now];
  encoder_state = now;
}

// The handler of a pin's interrupt.
void (*handlerFor(int pin))() {
  return pin == BUTTON_SELECT ? onSelect : onEncoder;
}

template <int N = (2 > 1)> int stepOf() { return N; }
