// Renders SVG pictures to PNG files at a fixed size, so the app ships the
// mascot as ready pixels while its artwork stays editable as SVG.
//   tovalin-svg-render WIDTH HEIGHT IN.svg OUT.png [IN.svg OUT.png ...]
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 5 || (args.size() - 3) % 2 != 0) {
        err << "usage: tovalin-svg-render WIDTH HEIGHT IN.svg OUT.png [IN.svg OUT.png ...]\n";
        return 2;
    }
    bool okWidth = false;
    bool okHeight = false;
    const int width = args.at(1).toInt(&okWidth);
    const int height = args.at(2).toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0) {
        err << "tovalin-svg-render: bad size\n";
        return 2;
    }
    for (qsizetype i = 3; i + 1 < args.size(); i += 2) {
        QSvgRenderer renderer(args.at(i));
        if (!renderer.isValid()) {
            err << "tovalin-svg-render: cannot read " << args.at(i) << '\n';
            return 1;
        }
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
        painter.end();
        if (!image.save(args.at(i + 1), "PNG")) {
            err << "tovalin-svg-render: cannot write " << args.at(i + 1) << '\n';
            return 1;
        }
    }
    return 0;
}
