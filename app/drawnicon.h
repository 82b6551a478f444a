#pragma once

#include <QByteArray>

// The application's icon drawn from its SVG at build time (oskenda_iconrender):
// size × size premultiplied ARGB pixels, each as 4 little-endian bytes, row by
// row, compressed with qCompress; empty for a size that was not drawn.
QByteArray drawnApplicationIcon(int size);
