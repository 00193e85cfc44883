// Echoes what it reads on Serial, a line at a time, in upper case, and counts the presses of
// the select button (its pin reads LOW while held) by polling.
const int SELECT_PIN = 27;

int presses = 0;
bool was_down = false;
String line;
// prototypes:
void answer(String text);
// end of prototypes

void setup() {
  Serial.begin(115200);
  pinMode(SELECT_PIN, INPUT_PULLUP);
  Serial.println(F("ready"));
}

void loop() {
  while (Serial.available() > 0) {
    const char c = Serial.read();
    if (c == '\n') {
      answer(line);
      line = "";
    } else {
      line += c;
    }
  }
  const bool down = digitalRead(SELECT_PIN) == LOW;
  if (down && !was_down) {
    ++presses;
    Serial.print("select ");
    Serial.print(presses);
    Serial.print(" at ");
    Serial.println(millis());
  }
  was_down = down;
}\