// Preferences, RTC memory and the ESP32's deep sleep: each start prints the runs counted in
// Preferences (kept by --nvs across runs), the starts counted in RTC memory (kept through the
// sleep only) and a plain global (lost at each sleep), then sleeps 10 s.
#include <Preferences.h>

Preferences prefs;
RTC_DATA_ATTR int starts = 0;
int plain = 0;

void setup() {
  Serial.begin(115200);
  prefs.begin("keep");
  const int count = prefs.getInt("count", 0);
  prefs.putInt("count", count + 1);
  String name = prefs.getString("name", "none");
  prefs.putString("name", "seen\tonce");
  ++starts, ++plain;
  Serial.print("count ");
  Serial.print(count);
  Serial.print(" starts ");
  Serial.print(starts);
  Serial.print(" plain ");
  Serial.print(plain);
  Serial.print(" cause ");
  Serial.print(int(esp_sleep_get_wakeup_cause()));
  Serial.print(" millis ");
  Serial.print(millis());
  Serial.print(" name ");
  Serial.println(name);
  if (starts == 2) esp_sleep_enable_ext0_wakeup(GPIO_NUM_27, 0); // select
  esp_sleep_enable_timer_wakeup(10000000ULL);
  esp_deep_sleep_start();
}

void loop() {}
