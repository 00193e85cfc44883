// The ESP cores' attribute for data that survives deep sleep, on the emulated board: the
// retained memory of app/app.h's QUORVANE_KEEP (at most 8 KB in all, or the program does not
// link). Plain data only: a survivor is not constructed again after a wake.
#pragma once

#ifndef RTC_DATA_ATTR
#define RTC_DATA_ATTR __attribute__((section("quorvane_keep"), used))
#endif
