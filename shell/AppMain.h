#pragma once

// Runs the program: single-instance check, then the main window and its event loop.
int AppMain(int argc, char** argv);
