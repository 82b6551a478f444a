#pragma once

class QIcon;

// The application's own icon, at whatever size a task bar asks for: the sizes
// the window hands the window manager at 100, 125, 150 and 200 % come drawn
// beforehand, so the window shows without loading the SVG engine; any other
// size is drawn from the SVG when asked for.
QIcon applicationIcon();
