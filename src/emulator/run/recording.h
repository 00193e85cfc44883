// Recordings: what the panel shows, as an animated PNG that every current browser plays. One
// frame for each change of the shown picture (theme, scale and gaps as the options give them,
// every phase of a refresh, every partial refresh and its ghosts), each frame's delay the time it
// was shown, in whole ms; the last frame holds a second, and the animation loops for ever. A
// frame after the first is the smallest rectangle that changed. The frames go to the file as they
// come (through the face's begin_file, write_at and end_file, under a temporary name until the
// end), so a long run costs no more memory than a short one. One recording at a time.
#pragma once

#include "emulator/run/runtime.h"

#include <string>

// Begins a recording to path at the time of the run now, its first frame what the panel shows
// now. The options give the looks; the face writes the file (and must outlive the recording).
// False with error set when the file cannot be begun, or a recording is on already.
bool recording_start(const std::string &path, const app_options &options, const runner_face &face,
                     std::string *error);
// Whether a recording is on.
bool recording_on();
// Notes what the panel shows now, a new frame when it changed: the runner calls it at every time
// at which the shown picture may have changed (the emulated clock at each change on its way, the
// real clock whenever the window looks), in increasing time.
void recording_look();
// Ends the recording now: the picture now is its last frame, held a second, and the file appears
// under its name whole. False with error set when a write failed, here or earlier (the file is
// then not made). Nothing to do and true when no recording is on.
bool recording_stop(std::string *error);
