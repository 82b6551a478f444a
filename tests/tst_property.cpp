// Thousands of seeded random clicks on the real option widgets; after every
// click the lists, the widgets, the level and the display must agree.
// Set OSKENDA_PROPERTY_SEED to replay another sequence.
#include "appstate.h"
#include "contracts/catalogue.h"
#include "mywindow.h"

#include <QtTest>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLCDNumber>

#include <cmath>
#include <random>

namespace {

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

    auto loaded = AppState::load(QStringLiteral(OSKENDA_DELIVERED_DIR));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error().message));
    AppState state = std::move(loaded).value();
    ScopedAppState scope(state);
    mywindow w;
    w.show();

    QList<QAbstractButton *> buttons;
    for (const contracts::OptionWidget &o : contracts::kOptionWidgets) {
        buttons.append(w.findChild<QAbstractButton *>(QLatin1String(o.objectName)));
        QVERIFY2(buttons.last(), o.objectName);
    }

    QString history;  // the last clicks, for the failure message
    for (int click = 0; click < kClicks; ++click) {
        const int index = int(random() % quint32(contracts::kOptionWidgetCount));
        const contracts::OptionWidget &clicked = contracts::kOptionWidgets[size_t(index)];
        const bool wasInMpqx = w.selection().mpqx.contains(clicked.code);
        buttons.at(index)->click();
        history = (history + QLatin1Char(' ') + QString::number(clicked.code)).right(120);
        const QByteArray whereText = QStringLiteral("after click %1 (seed %2, last codes%3)")
                                         .arg(click + 1).arg(seed).arg(history).toUtf8();
        const char *where = whereText.constData();
        const int display = w.lcdNumber->intValue();  // as the click left it

        const Selection &s = w.selection();
        // The click itself took effect.
        if (contracts::isMultiplier(clicked.code))
            QVERIFY2(s.mpqx.contains(clicked.code) != wasInMpqx, where);
        else if (contracts::isCancel(clicked.code))
            QVERIFY2(std::none_of(s.cvqx.begin(), s.cvqx.end(),
                                  [&](int c) { return contracts::familyOf(c) == clicked.family(); }),
                     where);
        else
            QVERIFY2(s.cvqx.contains(clicked.code), where);

        // The lists hold what they may hold, each code once, one per family.
        QSet<int> families;
        for (int code : s.cvqx) {
            QVERIFY2(!contracts::isMultiplier(code) && !contracts::isCancel(code), where);
            QVERIFY2(contracts::findOption(code), where);
            QVERIFY2(!families.contains(contracts::familyOf(code)), where);
            families.insert(contracts::familyOf(code));
        }
        QSet<int> multipliers;
        for (int code : s.mpqx) {
            QVERIFY2(factors.contains(code) && !multipliers.contains(code), where);
            multipliers.insert(code);
        }

        // Every row's checked radio and every check box follow the lists.
        for (int i = 0; i < contracts::kOptionWidgetCount; ++i) {
            const contracts::OptionWidget &o = contracts::kOptionWidgets[size_t(i)];
            bool expected;
            if (contracts::isMultiplier(o.code))
                expected = multipliers.contains(o.code);
            else if (contracts::isCancel(o.code))
                expected = !families.contains(o.family());
            else
                expected = s.cvqx.contains(o.code);
            QVERIFY2(buttons.at(i)->isChecked() == expected,
                     (whereText + ": " + o.objectName + (expected ? " should be checked" : " should not be checked")).constData());
        }

        // The level: the integer sum, then each factor in mpqx order.
        int sum = 0;
        for (int code : s.cvqx)
            sum += contracts::levelOf(code);
        double expected = sum;
        for (int code : s.mpqx)
            expected *= factors.value(code);
        const auto level = w.level();
        QVERIFY2(level.ok(), where);
        QVERIFY2(level.value().isInteger() == s.mpqx.isEmpty(), where);
        QVERIFY2(level.value().toDouble() == expected,
                 (whereText + ": level " + QByteArray::number(level.value().toDouble(), 'g', 17) + ", expected "
                  + QByteArray::number(expected, 'g', 17)).constData());
        QVERIFY2(display == int(std::trunc(expected)), where);
    }
}

QTEST_MAIN(tst_Property)
#include "tst_property.moc"
