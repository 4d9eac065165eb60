#pragma once
// Headless runs end on SIGTERM (or SIGINT) like a phone killing a paused app: the runner
// sees the request at the next frame, runs the pause callbacks, persists and quits.

namespace fr {

void installTerminationHandler();
bool terminationRequested();

}  // namespace fr
