#pragma once

namespace vevu::time {

// The wall clock as milliseconds since 1970-01-01 00:00 UTC, with the
// sub-millisecond fraction the system gives. Logic never calls this itself:
// the app reads it at its edge and passes the value in.
[[nodiscard]] double nowMs();

// Cuts a time toward zero to whole milliseconds (2.999 -> 2, -2.999 -> -2),
// which is how every stored time stamp is written. NaN and infinities come
// back as they are; no integer conversion is involved.
[[nodiscard]] double truncateMs(double ms);

// nowMs() cut to whole milliseconds.
[[nodiscard]] double nowWholeMs();

}  // namespace vevu::time
