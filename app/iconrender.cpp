// Build tool: draws the application's SVG icon with the toolkit's own SVG icon
// engine at the given sizes and writes them as PNG data into a C++ source, so
// that the window can hand them to the window manager without that engine.
//     oskenda_iconrender ICON.svg OUTPUT.cpp SIZE...
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSaveFile>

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
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG")) {
            std::fprintf(stderr, "oskenda_iconrender: cannot encode the %d pixel icon\n", size);
            return 1;
        }
        source += "    if (size == " + QByteArray::number(size) + ") {\n        static const char png[] = \"";
        for (const char byte : png)
            source += "\\x" + QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
        source += "\";\n        return QByteArray::fromRawData(png, sizeof png - 1);\n    }\n";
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
