// The emulated clock and the input: what each runner call sees of the script's events.
#include "closing_line.h"
#include "test_app_run.h"

#include "draw/rect.h"
#include "emulator/run/panel.h"
#include "emulator/run/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

button button_named(const std::string &name) {
  const char *names[] = {"up", "down", "left", "right", "select", "back"};
  for (int b = 0; b < BUTTON_COUNT; ++b)
    if (name == names[b]) return button(b);
  ADD_FAILURE() << "no button " << name;
  return button_up;
}

// Runs the calls written in steps, logging what they return:
//   dN board_delay(N)          m   board_millis()         wN busy-wait N ms on board_millis,
//   h:B button_held(B)         p:B button_presses(B)          logging the calls it made
//   e   encoder_steps()        r   panel_refresh()        rf, rp panel_refresh(fast, partial)
//   x   an empty region's refresh
std::string run_steps(const std::string &steps, std::string *log) {
  std::istringstream in(steps);
  std::string step;
  while (in >> step) {
    std::string value;
    switch (step[0]) {
    case 'd':
      board_delay(std::uint32_t(std::stoul(step.substr(1))));
      continue;
    case 'm':
      value = std::to_string(board_millis());
      break;
    case 'w': {
      const std::uint32_t start = board_millis();
      int calls = 1;
      while (board_millis() - start < std::stoul(step.substr(1))) ++calls;
      value = std::to_string(calls + 1);
      break;
    }
    case 'h':
      value = std::to_string(button_held(button_named(step.substr(2))));
      break;
    case 'p':
      value = std::to_string(button_presses(button_named(step.substr(2))));
      break;
    case 'e':
      value = std::to_string(encoder_steps());
      break;
    case 'r':
      if (step == "r") panel_refresh();
      if (step == "rf") panel_refresh(refresh_fast);
      if (step == "rp") panel_refresh(refresh_partial);
      continue;
    case 'x':
      panel_refresh_region(refresh_full, 0, 0, 0, V_HEIGHT);
      continue;
    }
    *log += (log->empty() ? "" : " ") + value;
  }
  return *log;
}

TEST(AppClock, InputAndTimeAsTheCallsSeeThem) {
  struct Case {
    const char *what, *script, *steps, *log;
  };
  const Case cases[] = {
      {"a press is in effect from its time on", "500 press down\n",
       "d499 h:down p:down d1 h:down p:down p:down", "0 0 1 1 0"},
      {"released at its time", "500 press down\n650 release down\n",
       "d600 h:down d50 h:down p:down", "1 0 1"},
      {"a tap is one press, never held", "700 tap select\n", "d700 h:select p:select p:select",
       "0 1 0"},
      {"no press is lost in a long delay",
       "100 tap up\n200 press up\n300 release up\n400 press up\n", "d1000 p:up h:up p:up", "3 1 0"},
      {"a press while held adds nothing", "100 press up\n200 press up\n", "d300 p:up", "1"},
      {"presses are counted per button", "100 tap up\n100 tap back\n110 tap back\n",
       "d200 p:back p:left p:up", "2 0 1"},
      {"turns add up until read", "900 turn 3\n950 turn -5\n960 turn 1\n", "d949 e d100 e e",
       "3 -4 0"},
      {"events at 0 are in effect in app_setup", "0 press left\n0 turn 2\n", "h:left e", "1 2"},
      {"a press and release at the call's time", "1000 press up\n1000 release up\n",
       "d1000 h:up p:up", "0 1"},
      {"an event between two calls", "7 press up\n", "d5 h:up d5 h:up", "0 1"},
      {"board_millis moves by a microsecond", "", "m m m", "0 0 0"},
      {"busy-waiting on board_millis ends", "", "w5 m", "5000 5"},
      {"and sees the events on the way", "3 press up\n", "w3 h:up", "3000 1"},
      {"a full refresh takes 2000 ms", "", "r m", "2000"},
      {"a fast one 1000 ms", "", "rf m", "1000"},
      {"a partial one 300 ms", "", "rp rp m", "600"},
      {"an empty region takes none", "", "x m", "0"},
      {"no press is lost during a refresh", "500 tap back\n1999 tap back\n2000 tap back\n",
       "r p:back", "3"},
  };
  for (const Case &c : cases) {
    app_options options;
    options.until_ms = 100000;
    std::string log;
    // No lines is no script (a script of no events is an error).
    const run_result r = run_app(
        options, *c.script ? c.script : nullptr, [&] { run_steps(c.steps, &log); },
        [] { board_delay(100000); });
    EXPECT_EQ(log, c.log) << c.what;
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
  }
}

TEST(AppClock, EachLoopReturnMovesOneMillisecond) {
  std::string log;
  int loops = 0;
  app_options options;
  options.until_ms = 3;
  const run_result r = run_app(options, nullptr, nullptr, [&] {
    log += std::to_string(board_millis()) + " ";
    ++loops;
  });
  // Each loop starts 1 ms and 1 µs (its board_millis) after the one before: the fourth at
  // 3.003 ms, past the end.
  EXPECT_EQ(log, "0 1 2 ");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3 ms, 3 loops, refreshes: full 0, fast 0, partial 0; partials since full: "
                   "at most 0; expects 0 passed, 0 failed, 0 not reached; energy 0.000 mAh "
                   "(panel 0.000, board 0.000) at 3.3 V\n");
}

TEST(AppClock, TheRunEndsAtTheScriptsEndOrUntilOrAMinute) {
  struct Case {
    const char *script;
    std::int64_t until;
    const char *out;
  };
  const Case cases[] = {
      {"100 tap up\n2500 end\n", -1, "2500 ms, 3 loops"},
      {"100 tap up\n2500 end\n", 1200, "1200 ms, 2 loops"},
      {"100 tap up\n2500 end\n", 9000, "2500 ms, 3 loops"},
      {"100 tap up\n1800 tap up\n", -1, "1800 ms, 2 loops"}, // no end: its last event
      {nullptr, -1, "60000 ms, 60 loops"},
      {nullptr, 0, "0 ms, 1 loops"},
  };
  for (const Case &c : cases) {
    app_options options;
    options.until_ms = c.until;
    const run_result r = run_app(options, c.script, nullptr, [] { board_delay(1000); });
    EXPECT_EQ(r.out.substr(0, r.out.find(',', r.out.find(',') + 1)), c.out)
        << (c.script ? c.script : "no script") << " until " << c.until;
    EXPECT_EQ(r.status, 0);
  }
}

TEST(AppClock, TheClosingLineCountsTheRefreshes) {
  app_options options;
  options.until_ms = 20000;
  int n = 0;
  const run_result r = run_app(options, nullptr, nullptr, [&] {
    // p p f p p p f F p: at most 3 partial refreshes with no full one between them
    const char *sequence = "ppfpppfFp";
    const char m = sequence[n++ % 9];
    panel_refresh(m == 'p' ? refresh_partial : m == 'f' ? refresh_full : refresh_fast);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("refreshes: full "), std::string::npos) << r.out;
  const std::string out = without_energy(r.out);
  EXPECT_EQ(out.substr(out.find("; partials")),
            "; partials since full: at most 3; expects 0 passed, 0 failed, 0 not reached\n");
}

} // namespace

namespace {

// Turns the app never reads add up without overflowing: they stop at a billion steps.
TEST(AppClock, UnreadTurnsStopAtABillion) {
  std::string script;
  for (int n = 0; n < 2200; ++n) script += "10 turn -1000000\n";
  app_options options;
  options.until_ms = 100;
  int steps = 0;
  const run_result r = run_app(
      options, script.c_str(), [&] { board_delay(20), steps = encoder_steps(); }, nullptr);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(steps, -1000000000);
}

} // namespace

namespace {

// A face on a real clock of its own, whose service takes time as a window's presenting or a
// page's letting the browser run does.
std::uint64_t face_now_us, service_takes_us, waited_until_us;
std::uint64_t face_clock_us() {
  return face_now_us;
}
void slow_service() {
  face_now_us += service_takes_us;
}
void wait_on_face(std::uint64_t t) {
  waited_until_us = t;
  face_now_us = std::max(face_now_us, t);
}
struct loop_over {};

// board_delay(N) ends N ms after its call, as on a device: the time the runner's service takes
// on the way is part of the delay, not added to it (a clock app sleeping to the next second would
// otherwise wake that much late, or a whole second late after a long hold-up).
TEST(AppClock, ADelayOnARealClockCountsFromItsCall) {
  const runner_face face = {face_clock_us, slow_service, wait_on_face, nullptr, nullptr, nullptr,
                            nullptr,       nullptr,      nullptr,      nullptr, nullptr};
  struct Case {
    std::uint64_t service_us; // how long each service takes
    std::uint32_t delay_ms;
    std::uint64_t until_us, ends_us; // the wait's end, and the time it returns, from the call
  };
  const Case cases[] = {
      {0, 100, 100000, 100000},
      {30000, 100, 100000, 100000},  // a service shorter than the delay: the delay unchanged
      {150000, 100, 100000, 150000}, // longer: the delay is over when the service returns
  };
  for (const Case &c : cases) {
    std::string error;
    ASSERT_TRUE(runtime_start(app_options(), face, &error)) << error;
    std::uint64_t called_us = 0, returned_us = 0;
    test_app_setup = nullptr;
    test_app_loop = [&] {
      service_takes_us = c.service_us;
      called_us = face_now_us;
      board_delay(c.delay_ms);
      returned_us = face_now_us;
      throw loop_over{};
    };
    face_now_us = 5000, waited_until_us = 0;
    try {
      runtime_run();
    } catch (const loop_over &) {
    }
    EXPECT_EQ(waited_until_us - called_us, c.until_us) << c.service_us << " us a service";
    EXPECT_EQ(returned_us - called_us, c.ends_us) << c.service_us << " us a service";
  }
  test_app_loop = nullptr;
}

// A recording on a real clock whose face looks late (a loaded machine holds a window back for
// longer than a phase): the refresh's phases it missed are still each a frame, at their own times,
// as the emulated clock records them. Here the only look after the refresh began comes in its
// last phase.
std::string recorded;
bool keep_file(const std::string &, const std::string &bytes, std::string *) {
  recorded = bytes;
  return true;
}
int apng_frames(const std::string &png) {
  int n = 0;
  for (std::size_t at = png.find("fcTL"); at != std::string::npos; at = png.find("fcTL", at + 4))
    ++n;
  return n;
}
TEST(AppClock, ARecordingKeepsThePhasesALateLookMissed) {
  const runner_face face = {face_clock_us, slow_service, wait_on_face, keep_file, nullptr, nullptr,
                            nullptr,       nullptr,      nullptr,      nullptr,   nullptr};
  app_options options;
  std::string error;
  face_now_us = 1000, service_takes_us = 0;
  ASSERT_TRUE(runtime_start(options, face, &error)) << error;
  ASSERT_TRUE(recording_start("late.png", options, face, &error)) << error;
  fill_rect(0, 0, V_WIDTH / 2, V_HEIGHT, true);
  panel_area all;
  ASSERT_TRUE(panel_clip(0, 0, V_WIDTH, V_HEIGHT, &all));
  const std::uint64_t length = panel_start(refresh_full, all, face_now_us);
  const int phases = run_glass()->phases;
  ASSERT_GT(phases, 2);
  face_now_us += length - 1000; // the last phase: the look misses all the others
  recording_look();
  face_now_us += 1000;
  ASSERT_TRUE(recording_stop(&error)) << error;
  // Its phases from the blank glass: the inverse of the old picture and all lit (one picture),
  // all unlit, the new picture, held a second at the end. A recording of the late look alone
  // would have two frames.
  ASSERT_EQ(phases, 4);
  EXPECT_EQ(apng_frames(recorded), 3);
  clear_bit_buffer();
}

} // namespace
