// Build tool: draws the application's SVG icon with the toolkit's own SVG icon
// engine at the given sizes and writes their pixels into a C++ source, so that
// the window can hand them to the window manager without that engine.
//     oskenda_iconrender ICON.svg OUTPUT.cpp SIZE...
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: oskenda_iconrender ICON.svg OUTPUT.cpp SIZE...\n");
        return 2;
    }
    const QString svg = arguments.at(1);
    const QIcon icon(svg);

    QByteArray source = "// Drawn from " + QFile::encodeName(svg)
        + " by oskenda_iconrender; not to be edited.\n"
          "#include \"drawnicon.h\"\n\nQByteArray drawnApplicationIcon(int size)\n{\n";
    for (const QString &argument : arguments.mid(3)) {
        bool ok = false;
        const int size = argument.toInt(&ok);
        // No high-DPI pixmaps here: the pixmap is the engine's own at exactly this size.
        const QPixmap pixmap = ok && size > 0 ? icon.pixmap(QSize(size, size)) : QPixmap();
        if (pixmap.size() != QSize(size, size)) {
            std::fprintf(stderr, "oskenda_iconrender: cannot draw %s at %s pixels (is libqt5svg5 installed?)\n",
                         qPrintable(svg), qPrintable(argument));
            return 1;
        }
        // The engine's own pixels, as the window hands them over; no image
        // format to decode (which would make the toolkit look through its plugins).
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QByteArray pixels;
        for (int y = 0; y < size; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < size; ++x) {
                char bytes[4];
                qToLittleEndian(line[x], bytes);
                pixels.append(bytes, 4);
            }
        }
        const QByteArray packed = qCompress(pixels, 9);
        source += "    if (size == " + QByteArray::number(size) + ") {\n        static const char pixels[] = \"";
        for (const char byte : packed)
            source += "\\x" + QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
        source += "\";\n        return QByteArray::fromRawData(pixels, sizeof pixels - 1);\n    }\n";
    }
    source += "    return {};\n}\n";

    // Whole or not at all, so that a failed run never leaves a source the build takes as current.
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly) || output.write(source) != source.size() || !output.commit()) {
        std::fprintf(stderr, "oskenda_iconrender: cannot write %s: %s\n", qPrintable(output.fileName()),
                     qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
