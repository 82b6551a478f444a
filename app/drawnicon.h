#pragma once

#include <QByteArray>

// The application's icon as PNG data, drawn from its SVG at build time
// (oskenda_iconrender); empty for a size that was not drawn.
QByteArray drawnApplicationIcon(int size);
