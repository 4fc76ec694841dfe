// The clock of the 3D view: which frame shows at a time, while playing at a
// speed, and which frame of a second take goes with a frame of the first.
// A take's frame f shows from f times its frame time until the next frame's
// time; the takes are compared at the same time from their starts.

// Frame times such as 0.008333 are not exact in binary: a time computed as
// f * frameTime must still give frame f, so a frame begins a hair early.
const HAIR = 1e-9;

// The frame that shows at seconds into a take of count frames (the first
// before its start, the last after its end).
export function frameAt(seconds, frameTime, count) {
  if (count <= 0) return 0;
  const frame = Math.floor(seconds / frameTime + HAIR);
  return Math.min(count - 1, Math.max(0, frame));
}

// The seconds at which frame f begins.
export function timeOf(frame, frameTime) {
  return frame * frameTime;
}

// Playing from frame from for elapsedMs at speed (1: the file's own frame
// time), looping round at the take's end: the frame to show.
export function playedFrame(from, elapsedMs, speed, frameTime, count) {
  if (count <= 0) return 0;
  const on = Math.floor(((elapsedMs / 1000) * speed) / frameTime + HAIR);
  return (from + on) % count;
}

// A BVH prints its frame time to six decimals (0.008333 for 1/120 s): frame
// times no further apart than half the last of them are one rate, the same
// take's BVH and glTF (whose keys give 1/120 to single precision) included.
const SAME_RATE = 0.5e-6 + 1e-9;

// The frame of the second take (frameTime2, count2 frames) at the time the
// first take's frame shows; it holds its last frame once it has ended. At
// one rate, frame for frame.
export function comparedFrame(frame, frameTime, frameTime2, count2) {
  if (Math.abs(frameTime - frameTime2) <= SAME_RATE) return Math.min(Math.max(0, frame), Math.max(0, count2 - 1));
  return frameAt(timeOf(frame, frameTime), frameTime2, count2);
}

// A duration or a time in seconds as the view prints it ("8.00 s").
export function secondsText(seconds) {
  return `${seconds.toFixed(2)} s`;
}
