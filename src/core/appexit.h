#pragma once
// Ending the program from deep inside an operation: the request is remembered
// and the application leaves its main event loop when control returns there
// (an event loop not yet running ends as soon as it starts).

namespace divuv {

// Asks the application to end with the given exit code.
void requestApplicationExit(int exitCode = 0);
// True once an end was requested (start-up code checks it between its steps).
bool applicationExitRequested();
// Forgets a request that the event loop has not carried out yet (tests).
void clearApplicationExitRequest();

} // namespace divuv
