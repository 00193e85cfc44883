// WiFi as the ESP32 core names it, with no network behind it: begin switches the board's radio
// on (board_radio) and status() reports WL_CONNECTED once the board's connect time has passed
// (--board-current connect=…); disconnect and mode(WIFI_OFF) switch the radio off. The energy
// account counts the radio's current meanwhile. A deep sleep turns the radio off, as on the
// device: a sketch connects again after each wake.
#pragma once

#include "Arduino.h"

typedef enum {
  WL_NO_SHIELD = 255,
  WL_IDLE_STATUS = 0,
  WL_NO_SSID_AVAIL = 1,
  WL_SCAN_COMPLETED = 2,
  WL_CONNECTED = 3,
  WL_CONNECT_FAILED = 4,
  WL_CONNECTION_LOST = 5,
  WL_DISCONNECTED = 6
} wl_status_t;

typedef enum { WIFI_MODE_NULL = 0, WIFI_MODE_STA, WIFI_MODE_AP, WIFI_MODE_APSTA } wifi_mode_t;
#define WIFI_OFF WIFI_MODE_NULL
#define WIFI_STA WIFI_MODE_STA
#define WIFI_AP WIFI_MODE_AP
#define WIFI_AP_STA WIFI_MODE_APSTA

class WiFiClass {
public:
  // The radio on, connecting to ssid (any name: there is no network to refuse it).
  wl_status_t begin(const char *ssid, const char *passphrase = nullptr);
  wl_status_t begin(const String &ssid, const String &passphrase = String());
  // The radio off (the connection dropped; wifioff and eraseap change nothing more here).
  bool disconnect(bool wifioff = false, bool eraseap = false);
  // WIFI_OFF switches the radio off; another mode is kept, the radio on only with begin.
  bool mode(wifi_mode_t m);
  wifi_mode_t getMode();
  // WL_CONNECTED once the connect time has passed since begin; WL_DISCONNECTED while it
  // connects; WL_IDLE_STATUS with the radio off.
  wl_status_t status();
  bool isConnected();
  String SSID();
};

extern WiFiClass WiFi;
