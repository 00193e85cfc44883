// WiFi over the board's radio: no network, a connection after the board's connect time.
#include "quorvane_board.h"

#include "WiFi.h"

#include <string>

WiFiClass WiFi;

namespace {

// Kept apart from the radio's own state: disconnect turns the radio off but leaves the mode and
// the name.
wifi_mode_t wifi_mode = WIFI_MODE_NULL;
std::string network;

} // namespace

void arduino_wifi_start() {
  wifi_mode = WIFI_MODE_NULL;
  network.clear();
}

wl_status_t WiFiClass::begin(const char *ssid, const char *) {
  arduino_tick();
  // Connecting needs a station mode. Off and access point alone become station; the combined mode
  // already includes it and stays.
  if (wifi_mode == WIFI_MODE_NULL || wifi_mode == WIFI_MODE_AP) wifi_mode = WIFI_MODE_STA;
  // A std::string can't be made from null, so null becomes an empty name.
  network = ssid ? ssid : "";
  board_radio(true);
  return status();
}

wl_status_t WiFiClass::begin(const String &ssid, const String &passphrase) {
  return begin(ssid.c_str(), passphrase.c_str());
}

bool WiFiClass::disconnect(bool, bool) {
  arduino_tick();
  board_radio(false);
  return true;
}

bool WiFiClass::mode(wifi_mode_t m) {
  arduino_tick();
  wifi_mode = m;
  if (m == WIFI_MODE_NULL) board_radio(false);
  return true;
}

wifi_mode_t WiFiClass::getMode() {
  arduino_tick();
  return wifi_mode;
}

wl_status_t WiFiClass::status() {
  arduino_tick();
  // Tested first, so that a radio switched off reads as idle, not as disconnected.
  if (!energy_radio_on()) return WL_IDLE_STATUS;
  return energy_radio_connected(runtime_now_us()) ? WL_CONNECTED : WL_DISCONNECTED;
}

bool WiFiClass::isConnected() {
  return status() == WL_CONNECTED;
}

String WiFiClass::SSID() {
  // The name is remembered from begin but given only while connected.
  return status() == WL_CONNECTED ? String(network.c_str()) : String();
}
