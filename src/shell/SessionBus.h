#pragma once

// Start-up: the desktop's accessibility bridge asks for the session bus when
// the first control gets its text. Connecting — or, where no session bus
// runs, trying to start one in a child process — would hold up the building
// of the main window; it is done on a thread of its own while the
// application connects to the display, and the bridge finds it made.
namespace SessionBus {
void connectInBackground();
void waitUntilConnected();
}
