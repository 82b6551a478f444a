// Thousands of seeded random clicks on the real option widgets; after every
// click the lists, the widgets, the level and the display must agree.
// Set OSKENDA_PROPERTY_SEED to replay another sequence.
#include "contracts/selection.h"
#include "windowsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLCDNumber>
#include <QRadioButton>

#include <cmath>
#include <random>

namespace {

using namespace windowsupport;

constexpr quint32 kDefaultSeed = 20240817;
constexpr int kClicks = 3000;

// The factors read straight from the delivered file, not through the loader.
QMap<int, double> deliveredFactors()
{
    QFile file(QStringLiteral(OSKENDA_DELIVERED_DIR "/muti_mpqxdic.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    QMap<int, double> factors;
    for (auto it = object.begin(); it != object.end(); ++it)
        factors.insert(it.key().toInt(), it.value().toDouble());
    return factors;
}

}  // namespace

class tst_Property : public QObject {
    Q_OBJECT
private slots:
    void randomClicksKeepEverythingInStep();
};

void tst_Property::randomClicksKeepEverythingInStep()
{
    const quint32 seed = qEnvironmentVariableIsSet("OSKENDA_PROPERTY_SEED")
        ? quint32(qEnvironmentVariableIntValue("OSKENDA_PROPERTY_SEED"))
        : kDefaultSeed;
    qInfo("seed %u (replay with OSKENDA_PROPERTY_SEED=%u)", seed, seed);
    std::mt19937 random(seed);

    const QMap<int, double> factors = deliveredFactors();
    QCOMPARE(factors.keys(), (QList<int>{1000, 1010, 1020}));

    WindowFixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    mywindow &w = f.w;
    w.show();
    // The options with the codes the form gives them, not the window's catalogue.
    const QList<FormButton> &buttons = f.buttons();
    QCOMPARE(buttons.size(), 71);

    QString history;  // the last clicks, for the failure message
    for (int click = 0; click < kClicks; ++click) {
        const FormButton &clicked = buttons.at(int(random() % quint32(buttons.size())));
        const int code = clicked.option.code;
        const bool wasInMpqx = w.selection().mpqx.contains(code);
        f.click(clicked.button);
        history = (history + QLatin1Char(' ') + QString::number(code)).right(120);
        const QByteArray whereText = QStringLiteral("after click %1 (seed %2, last codes%3)")
                                         .arg(QString::number(click + 1), QString::number(seed), history)
                                         .toUtf8();
        const char *where = whereText.constData();
        const int display = w.lcdNumber->intValue();  // as the click left it

        const Selection &s = w.selection();
        // The click itself took effect.
        switch (clicked.option.kind) {
        case Kind::Multiplier:
            QVERIFY2(s.mpqx.contains(code) != wasInMpqx, where);
            break;
        case Kind::Cancel:
            QVERIFY2(std::none_of(s.cvqx.begin(), s.cvqx.end(), [&](int c) { return familyOf(c) == familyOf(code); }),
                     where);
            break;
        case Kind::Option:
            QVERIFY2(s.cvqx.contains(code), where);
            break;
        }
        // The lists hold what they may hold and the widgets follow them.
        f.verifyInvariants(whereText);
        if (QTest::currentTestFailed())
            return;
        // The command line's report of the checked options, which has no form, agrees.
        QStringList shown;
        for (const QAbstractButton *button : w.findChildren<QAbstractButton *>()) {
            if ((qobject_cast<const QRadioButton *>(button) || qobject_cast<const QCheckBox *>(button))
                && button->isChecked())
                shown.append(button->objectName());
        }
        QStringList reported;
        for (const contracts::OptionWidget *option : contracts::checkedOptions(s))
            reported.append(QString::fromLatin1(option->objectName));
        QVERIFY2(reported == shown, where);
        for (int multiplier : s.mpqx)
            QVERIFY2(factors.contains(multiplier), where);

        // The level: the integer sum, then each factor in mpqx order.
        int sum = 0;
        for (int regular : s.cvqx)
            sum += regular % 10;
        double expected = sum;
        for (int multiplier : s.mpqx)
            expected *= factors.value(multiplier);
        const auto level = f.level();
        QVERIFY2(level.ok(), where);
        QVERIFY2(level.value().isInteger() == s.mpqx.isEmpty(), where);
        QVERIFY2(level.value().toDouble() == expected,
                 (whereText + ": level " + QByteArray::number(level.value().toDouble(), 'g', 17) + ", expected "
                  + QByteArray::number(expected, 'g', 17))
                     .constData());
        QVERIFY2(display == int(std::trunc(expected)), where);
    }
}

QTEST_MAIN(tst_Property)
#include "tst_property.moc"
