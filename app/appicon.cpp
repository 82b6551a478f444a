#include "appicon.h"

#include "drawnicon.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtEndian>

namespace {

QImage drawnImage(int size)
{
    const QByteArray packed = drawnApplicationIcon(size);
    if (packed.isEmpty())
        return {};
    const QByteArray pixels = qUncompress(packed);
    if (pixels.size() != size * size * 4)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = qFromLittleEndian<quint32>(pixels.constData() + (y * size + x) * 4);
    }
    return image;
}

class ApplicationIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Normal && state == QIcon::Off && size.width() == size.height()) {
            const QImage drawn = drawnImage(size.width());
            if (!drawn.isNull())
                return QPixmap::fromImage(drawn);
        }
        // Painted at one device pixel per pixel, this is the SVG engine's own pixmap.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scalable().paint(&painter, image.rect(), Qt::AlignCenter, mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine *clone() const override { return new ApplicationIconEngine; }

private:
    const QIcon &scalable()
    {
        if (m_scalable.isNull())
            m_scalable = QIcon(QStringLiteral(":/icons/" OSKENDA_APP_ID ".svg"));
        return m_scalable;
    }

    QIcon m_scalable;
};

}  // namespace

QIcon applicationIcon()
{
    return QIcon(new ApplicationIconEngine);
}
