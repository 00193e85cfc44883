// The answer, in a tab of its own.
void answer(String text) {
  text.toUpperCase();
  Serial.println("> " + text + " (" + String(text.length()) + ")");
}
