#pragma once

// What the window's program chooses for the toolkit before its window exists,
// so that nothing the window never uses is loaded before it is shown.

// The window draws with the raster engine only: without this the X11 platform
// loads the GL driver (with Mesa, LLVM) before the first map. A
// QT_XCB_GL_INTEGRATION the user set is kept. Call before QApplication.
void preferRasterWindows();
