#pragma once

class GridBuild;

// The benchmarks' largest game: the game scene on a 20 x 20 grid of 3 levels with a piece on
// every free cell below the top level.
namespace full_grid {

// Opens the game scene at the largest size, as the menu does, in the running engine. False
// when the scene did not come up.
bool OpenLargestGame();

// Puts a one-cell piece, turned at random, on every free cell below the top level; how many.
int Fill(GridBuild& grid);

}  // namespace full_grid
