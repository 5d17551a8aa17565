#pragma once

// How long a window test waits for what it expects to happen (a tick, a dialog, a repaint)
// before it calls its absence a fault. Far above what any of it takes, so that a slow or busy
// machine, or a sanitizer build, never fails a test for its speed alone; a test that passes
// waits no longer than the thing takes.
constexpr int patience_ms = 60000;
