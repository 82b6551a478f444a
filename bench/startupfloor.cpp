// The floor the window's start-up is measured against: a bare main window with
// the same kinds of text as the form (regular, bold and coloured rich-text
// Chinese labels, a radio button, a check box) at the form's size, under the
// same scaling attributes, and nothing else.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Oskenda生成器-Velmaro"));
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("生命值上限降低"), central));
    layout->addWidget(
        new QLabel(QStringLiteral("<html><head/><body><p><span style=\" font-size:11pt; "
                                  "font-weight:600; color:#ff0000;\">[常规合约]</span></p></body></html>"),
                   central));
    layout->addWidget(new QLabel(QStringLiteral("<html><head/><body><p><span style=\" color:#0000ff;\">取消选择</span>"
                                                "</p></body></html>"),
                                 central));
    layout->addWidget(new QRadioButton(QStringLiteral("环境:耐力 I"), central));
    layout->addWidget(new QCheckBox(QStringLiteral("永夜 ×1.5"), central));
    window.setCentralWidget(central);
    window.setFixedSize(960, 480);
    window.show();
    return app.exec();
}
