#include "appicon.h"

#include "drawnicon.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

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
            QPixmap drawn;
            const QByteArray png = drawnApplicationIcon(size.width());
            if (!png.isEmpty() && drawn.loadFromData(png, "PNG"))
                return drawn;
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
