// A sketch whose only library is header-only: its folder is on the include path, and there is
// no library archive to link.
#include <SmallMath.h>

void setup() {
  Serial.begin(115200);
  const long values[] = {10, 20, 60};
  Serial.print(F("mean "));
  Serial.println(smallMathMean(values, 3));
}

void loop() {}
