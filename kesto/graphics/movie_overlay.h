// Movies that play on a display overlay: the display shows the decoded frame
// itself over the primary surface, placed where the graphic is drawn,
// clipped to the window's client area and kept to the display's overlay
// alignments, and takes it away when the movie closes.
#pragma once

#include "graphics/graphic_table.h"
#include "graphics/movies.h"

// The movie a graphic shows when it plays on an overlay, else null.
MovieRecord* OverlayMovieOfGraphic(const GraphicRecord& graphic);
// Places the movie's overlay at (x, y) of the client area, its frame
// enlarged `scale` times (show 1), or takes it away (show 0). 0.
int ShowMovieOverlay(int scale, int x, int y, MovieRecord* movie, int show);
int HideMovieOverlay(MovieRecord* movie);
// The scale of a stretched draw from x1 to x2 of a graphic `width` wide:
// overlays enlarge by whole steps only.
int OverlayScale(int x1, int x2, int width);
