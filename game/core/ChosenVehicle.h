#pragma once

namespace citydrive {

// Item 0 of the selection is everyone's; any other once bought.
bool SelectionItemOwned(int item);

// Lets the selection item a test-drive video paid for be driven for the rest of this run.
void AllowTestDrive(int item);

// The selection item the gameplay scene places: the saved "SELECTEDPlayer" when it is owned
// or is the paid test drive; otherwise item 0. The selection saves every item it shows, locked
// ones too, and the menu can start play without passing it again, so a locked car left on
// show would otherwise be driven for free.
int DrivableSelection();

}  // namespace citydrive
