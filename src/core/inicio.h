#pragma once
// The program's start.

// Returns false when another copy already runs (the caller then ends at once); otherwise opens
// the database and shows the splash, and the caller runs the event loop.
bool Main();
