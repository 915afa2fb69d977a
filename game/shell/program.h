// Program entry, boot loads and the scene loop.
#pragma once

// The whole program: -1 when Kesto cannot start, else 0 after the scene loop
// ended and Kesto was shut down.
int RunProgram();
int LoadBootData();
// One pass of the scene loop for the current scene.
int RunCurrentScene();
int RunSceneLoop();
// The reset at scene 0 (and after a saved replay), and at the end of a game.
int ResetGameObjects();
int ResetPlayObjects();
// Whether the current folder holds at least one of the game's data folders
// (bmp/, se/, bgm/). When it holds none the game was started from the wrong
// folder: a line on stderr names it and says how to start the game, and
// nothing may be created there.
bool CheckRunFolder();
// Makes the folders the saved files live in; false when one cannot be made.
bool EnsureSaveFolders();
