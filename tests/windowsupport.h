#pragma once

// What the window tests share: the form's option rows as the form shows
// them, each option with the code it stands for, written from the form and
// not from the production catalogue; a window fixture; and the checks that
// hold after every click.

#include "mywindow.h"
#include "session/appstate.h"
#include "testsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QLayout>
#include <QRect>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <unistd.h>

namespace windowsupport {

// The 21 option rows from top to bottom; row n of the tables below is entry n - 1.
struct OptionRow {
    const char *container;
    QRect design;
    const char *grid;
    QLayout::SizeConstraint constraint;
};

const OptionRow kRows[] = {
    {"layoutWidget", {21, 18, 531, 45}, "gridLayout", QLayout::SetNoConstraint},
    {"layoutWidget1", {21, 60, 531, 45}, "gridLayout_2", QLayout::SetNoConstraint},
    {"layoutWidget2", {21, 102, 531, 45}, "gridLayout_3", QLayout::SetNoConstraint},
    {"layoutWidget3", {21, 144, 531, 45}, "gridLayout_4", QLayout::SetNoConstraint},
    {"layoutWidget4", {21, 187, 565, 50}, "gridLayout_5", QLayout::SetNoConstraint},
    {"layoutWidget5", {21, 233, 641, 46}, "gridLayout_6", QLayout::SetNoConstraint},
    {"layoutWidget6", {22, 280, 531, 45}, "gridLayout_7", QLayout::SetNoConstraint},
    {"layoutWidget7", {21, 323, 611, 46}, "gridLayout_8", QLayout::SetNoConstraint},
    {"layoutWidget8", {21, 369, 631, 46}, "gridLayout_9", QLayout::SetNoConstraint},
    {"layoutWidget9", {21, 416, 531, 45}, "gridLayout_10", QLayout::SetNoConstraint},
    {"layoutWidget10", {21, 458, 631, 46}, "gridLayout_11", QLayout::SetNoConstraint},
    {"layoutWidget11", {21, 504, 631, 46}, "gridLayout_12", QLayout::SetNoConstraint},
    {"layoutWidget12", {21, 550, 631, 46}, "gridLayout_13", QLayout::SetNoConstraint},
    {"layoutWidget13", {21, 597, 531, 45}, "gridLayout_14", QLayout::SetNoConstraint},
    {"layoutWidget14", {21, 639, 471, 46}, "gridLayout_15", QLayout::SetNoConstraint},
    {"layoutWidget15", {21, 685, 497, 45}, "gridLayout_16", QLayout::SetNoConstraint},
    {"layoutWidget16", {21, 727, 471, 46}, "gridLayout_17", QLayout::SetFixedSize},
    {"layoutWidget17", {21, 773, 531, 45}, "gridLayout_18", QLayout::SetNoConstraint},
    {"layoutWidget18", {22, 815, 562, 53}, "gridLayout_19", QLayout::SetNoConstraint},
    {"layoutWidget19", {21, 861, 531, 45}, "gridLayout_20", QLayout::SetNoConstraint},
    {"layoutWidget20", {20, 898, 583, 108}, "gridLayout_21", QLayout::SetDefaultConstraint},
};

enum class Role { Title, Option, Cancel };

// Every widget of the option rows, row by row in creation order.
struct RowWidget {
    int row;
    const char *name;
    Role role;
    // The code the option stands for, read off the form: the family is the
    // row's contract, the level the "[n]" its text begins with, 9 for the
    // cancel option; 0 for a title.
    int code;
    int cell[4];                        // row, column, row span, column span
    const char *text;                   // an option's text; a title's bold span
    const char *description = nullptr;  // a title's coloured span
};

const RowWidget kRowWidgets[] = {
    {1, "label_5", Role::Title, 0, {0, 0, 1, 3}, "环境:耐力 ", "所有敌对生物生命值提高"},
    {1, "radio_allhp_1", Role::Option, 11, {1, 0, 1, 1}, "[1]提高60%"},
    {1, "radio_allhp_2", Role::Option, 12, {1, 1, 1, 1}, "[2]提高110%"},
    {1, "radio_allhp_3", Role::Option, 13, {1, 2, 1, 1}, "[3]提高160%"},
    {1, "button_allatk", Role::Cancel, 19, {1, 3, 1, 1}, nullptr},
    {2, "label_6", Role::Title, 0, {0, 0, 1, 2}, "环境:刺激 ", "所有敌对生物攻击力提高"},
    {2, "radio_allatk_1", Role::Option, 21, {1, 0, 1, 1}, "[1]提高30%"},
    {2, "radio_allatk_2", Role::Option, 22, {1, 1, 1, 1}, "[2]提高60%"},
    {2, "radio_allatk_3", Role::Option, 23, {1, 2, 1, 1}, "[3]提高90%"},
    {2, "button_allatk_2", Role::Cancel, 29, {1, 3, 1, 1}, nullptr},
    {3, "label_13", Role::Title, 0, {0, 0, 1, 2}, "环境：爆发 ", "所有敌对生物移速增加"},
    {3, "radio_allspeed_1", Role::Option, 31, {1, 0, 1, 1}, "[1]提高25%"},
    {3, "radio_allspeed_2", Role::Option, 32, {1, 1, 1, 1}, "[2]提高50%"},
    {3, "radio_allspeed_3", Role::Option, 33, {1, 2, 1, 1}, "[3]提高75%"},
    {3, "button_allspeed", Role::Cancel, 39, {1, 3, 1, 1}, nullptr},
    {4, "label_9", Role::Title, 0, {0, 0, 1, 3}, "目标:侵蚀 ", "生命值上限降低"},
    {4, "radio_allspeed_4", Role::Option, 41, {1, 0, 1, 1}, "[1]4"},
    {4, "radio_allspeed_5", Role::Option, 43, {1, 1, 1, 1}, "[3]8"},
    {4, "radio_allspeed_6", Role::Option, 46, {1, 2, 1, 1}, "[6]16"},
    {4, "button_allspeed_2", Role::Cancel, 49, {1, 3, 1, 1}, nullptr},
    // The title and radio_allweakness_4 share cell 1, 2.
    {5, "label_10", Role::Title, 0, {0, 0, 2, 3}, "环境：虚弱因子 ", "伤害降低以及挖掘疲劳"},
    {5, "radio_allweakness_4", Role::Option, 54, {1, 2, 2, 1}, "[4]伤害降低30%\n并获得挖掘疲劳1级"},
    {5, "radio_allspeed_7", Role::Option, 51, {2, 0, 1, 1}, "[1]伤害降低15%"},
    {5, "radio_allspeed_8", Role::Option, 52, {2, 1, 1, 1}, "[2]伤害效果降低30%"},
    {5, "button_allspeed_3", Role::Cancel, 59, {2, 3, 1, 1}, nullptr},
    {6, "label_11", Role::Title, 0, {0, 0, 1, 2}, "目标：殊死搏斗 ", "你无法自然恢复生命"},
    {6, "radioButton", Role::Option, 65, {1, 0, 1, 1}, "[5]选择"},
    {6, "battle_cancle", Role::Cancel, 69, {1, 3, 1, 1}, nullptr},
    {7, "label_15", Role::Title, 0, {0, 0, 1, 3}, "环境：亡灵觉醒 ", "亡灵类生物攻击力、生命值提高"},
    {7, "radio_allspeed_9", Role::Option, 71, {1, 0, 1, 1}, "[1]40%、50%"},
    {7, "radio_allspeed_10", Role::Option, 73, {1, 1, 1, 1}, "[3]80%、100%"},
    {7, "radio_allspeed_11", Role::Option, 75, {1, 2, 1, 1}, "[5]120%、150%"},
    {7, "button_allspeed_4", Role::Cancel, 79, {1, 3, 1, 1}, nullptr},
    {8, "label_16", Role::Title, 0, {0, 0, 2, 2}, "环境:隐形爆破  ", "苦力怕增强"},
    {8, "radio_allspeed_12", Role::Option, 82, {2, 0, 1, 1}, "[2]苦力怕隐形,无声"},
    {8, "button_allspeed_5", Role::Cancel, 89, {2, 3, 1, 1}, nullptr},
    {9, "label_17", Role::Title, 0, {0, 0, 1, 4}, "环境:灵敏嗅觉 ", "敌对生物发现玩家距离提升"},
    {9, "radio_allspeed_16", Role::Option, 91, {1, 0, 1, 1}, "[1]提升175"},
    {9, "button_allspeed_7", Role::Cancel, 99, {1, 3, 1, 1}, nullptr},
    {10, "label_18", Role::Title, 0, {0, 0, 1, 3}, "目标：龙吟 ", "[末影龙]伤害、血量提升"},
    {10, "radio_allspeed_19", Role::Option, 101, {1, 0, 1, 1}, "[1]50%、50%"},
    {10, "radio_allspeed_20", Role::Option, 102, {1, 1, 1, 1}, "[2]100%、100%"},
    {10, "radio_allspeed_21", Role::Option, 103, {1, 2, 1, 1}, "[3]150%、150%"},
    {10, "button_allspeed_8", Role::Cancel, 109, {1, 3, 1, 1}, nullptr},
    {11, "label_30", Role::Title, 0, {0, 0, 2, 3}, "环境:思想钢印 ", "在水中受到中毒效果"},
    {11, "radio_cantinwater", Role::Option, 211, {2, 0, 1, 1}, "[1]选择"},
    {11, "button_cantinwatercancle", Role::Cancel, 219, {2, 3, 1, 1}, nullptr},
    {12, "label_21", Role::Title, 0, {0, 0, 3, 4}, "削弱:失眠 ", "你无法入睡，与永夜冲突"},
    {12, "radioButton_cantsleep", Role::Option, 121, {3, 0, 1, 1}, "[1]选择"},
    {12, "button_cantsleepcancle", Role::Cancel, 129, {3, 3, 1, 1}, nullptr},
    {13, "label_22", Role::Title, 0, {0, 0, 2, 3}, "环境:易碎物品 ", "死亡后掉落物品消失"},
    {13, "radio_itemmakeuneasy", Role::Option, 132, {2, 0, 1, 1}, "[2]选择"},
    {13, "button_itemmakeuneasycancle", Role::Cancel, 139, {2, 3, 1, 1}, nullptr},
    {14, "label_23", Role::Title, 0, {0, 0, 1, 3}, "模式:难度选择 ", "不选默认普通"},
    {14, "radio_allspeed_25", Role::Option, 140, {1, 0, 1, 1}, "[0]简单"},
    {14, "radio_allspeed_26", Role::Option, 141, {1, 1, 1, 1}, "[1]普通"},
    {14, "radio_allspeed_27", Role::Option, 142, {1, 2, 1, 1}, "[2]困难"},
    {14, "button_allspeed_10", Role::Cancel, 149, {1, 3, 1, 1}, nullptr},
    {15, "label_24", Role::Title, 0, {0, 0, 2, 3}, "目标:沉重武器 ", "攻击速度降低"},
    {15, "radio_allspeed_28", Role::Option, 151, {2, 0, 1, 1}, "[1]0.3次每秒"},
    {15, "radio_allspeed_29", Role::Option, 152, {2, 2, 1, 1}, "[2]0.6次每秒"},
    {15, "button_allspeed_11", Role::Cancel, 159, {2, 4, 1, 1}, nullptr},
    {16, "label_25", Role::Title, 0, {0, 0, 1, 4}, "目标:失明 ", "血量低于一定血量时失明"},
    {16, "radio_allspeed_31", Role::Option, 161, {1, 0, 1, 1}, "[1]低于6"},
    {16, "radio_allspeed_32", Role::Option, 162, {1, 1, 1, 1}, "[2]低于12"},
    {16, "radio_allspeed_33", Role::Option, 163, {1, 2, 1, 1}, "[3]低于16"},
    {16, "radio_blind_5", Role::Option, 165, {1, 3, 1, 1}, "[5]低于24"},
    {16, "button_allspeed_12", Role::Cancel, 169, {1, 4, 1, 1}, nullptr},
    {17, "label_26", Role::Title, 0, {0, 0, 2, 4}, "环境:暴雨 ", "天气恒为雷雨"},
    {17, "radioButton_allrain", Role::Option, 172, {2, 0, 1, 1}, "[2]选择"},
    {17, "button_allraincancle", Role::Cancel, 179, {2, 3, 1, 1}, nullptr},
    {18, "label_27", Role::Title, 0, {0, 0, 1, 3}, "目标:生命限制 ", "限制复活次数"},
    {18, "radio_allspeed_34", Role::Option, 181, {1, 0, 1, 1}, "[1]复活25次"},
    {18, "radio_allspeed_35", Role::Option, 182, {1, 1, 1, 1}, "[2]复活20次"},
    {18, "radio_allspeed_36", Role::Option, 183, {1, 2, 1, 1}, "[3]复活15次"},
    {18, "button_allspeed_13", Role::Cancel, 189, {1, 3, 1, 1}, nullptr},
    // The odd one: the cancel option comes before the second option, the title last.
    {19, "radio_allspeed_37", Role::Option, 191, {2, 0, 1, 1}, "[1]速度2"},
    {19, "button_allspeed_14", Role::Cancel, 199, {2, 4, 1, 1}, nullptr},
    {19, "radio_allspeed_38", Role::Option, 192, {2, 2, 1, 1}, "[2]速度2、隐身"},
    {19, "label_28", Role::Title, 0, {0, 0, 1, 1}, "环境:节肢动物强化 ", "蜘蛛、洞穴蜘蛛获得效果"},
    {20, "label_29", Role::Title, 0, {0, 0, 1, 3}, "削弱:沉重 ", "玩家移动速度减慢"},
    {20, "radio_allspeed_39", Role::Option, 201, {1, 0, 1, 1}, "[1]15%"},
    {20, "radio_allspeed_40", Role::Option, 202, {1, 1, 1, 1}, "[2]25%"},
    {20, "radio_allspeed_41", Role::Option, 203, {1, 2, 1, 1}, "[3]40%"},
    {20, "button_allspeed_15", Role::Cancel, 209, {1, 3, 1, 1}, nullptr},
    {21, "label_32", Role::Title, 0, {0, 0, 1, 1}, "特化:亡灵 ", nullptr},
    {21,
     "radio_diedimprove_2",
     Role::Option,
     232,
     {1, 0, 1, 1},
     "[2]僵尸类血量提升至1000%，\n移动速度降低50%，伤害降低20%\n骷髅类伤害提升600%，\n移动速度降低30%，血量降低40%"},
    {21,
     "radio_diedimprove_3",
     Role::Option,
     233,
     {1, 1, 1, 1},
     "[3]僵尸类血量提升至1000%，\n移动速度降低30%，伤害降低10%\n骷髅类伤害提升600%，\n移动速度降低20%，血量降低20%"},
    {21, "button_diedimprovecancle", Role::Cancel, 239, {1, 2, 1, 1}, nullptr},
};

// The multiplier check boxes, outside the rows.
struct MultiplierBox {
    const char *name;
    int code;
};

const MultiplierBox kMultiplierBoxes[] = {
    {"checkBox", 1000},    // [x1.5]永夜
    {"checkBox_2", 1010},  // [x1.8]极限模式
    {"checkBox_3", 1020},  // [x0.7]死亡不掉落
};

enum class Kind { Option, Cancel, Multiplier };

struct FormOption {
    QString name;
    int code;
    Kind kind;
    int row;  // 0 for a check box
};

// Every option widget of the form, the rows top to bottom, then the check boxes.
inline QList<FormOption> formOptions()
{
    QList<FormOption> options;
    for (const RowWidget &widget : kRowWidgets) {
        if (widget.role != Role::Title) {
            options.append({QLatin1String(widget.name), widget.code,
                            widget.role == Role::Cancel ? Kind::Cancel : Kind::Option, widget.row});
        }
    }
    for (const MultiplierBox &box : kMultiplierBoxes)
        options.append({QLatin1String(box.name), box.code, Kind::Multiplier, 0});
    return options;
}

// Codes below 1000 are family * 10 + level.
constexpr int familyOf(int code)
{
    return code / 10;
}

// The window's actions write trace lines to standard output. Run through
// this, they go to a file of its own and stay out of the test log; when a
// check inside the action fails, all it wrote, the failure among it, is
// passed on to the log.
class OutputCapture {
public:
    OutputCapture() { m_file.open(); }

    template <typename Action>
    QString during(Action &&action)
    {
        const int file = m_file.handle();
        if (::ftruncate(file, 0) != 0 || ::lseek(file, 0, SEEK_SET) != 0)
            qFatal("cannot reuse the file that captures standard output");
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(file, STDOUT_FILENO);
        const bool failedBefore = QTest::currentTestFailed();
        action();
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);

        QByteArray bytes;
        char buffer[65536];
        for (ssize_t got; (got = ::pread(file, buffer, sizeof buffer, bytes.size())) > 0;)
            bytes.append(buffer, int(got));
        if (!failedBefore && QTest::currentTestFailed()) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fflush(stdout);
        }
        return QString::fromUtf8(bytes);
    }

private:
    QTemporaryFile m_file;
};

struct FormButton {
    QAbstractButton *button;
    FormOption option;
};

// A window over the dictionaries of a base folder: the folder itself, read
// only, or a copy of it in a temporary folder for tests that write there.
class WindowFixture {
public:
    enum class Base { InPlace, Copied };

    explicit WindowFixture(const QString &source = QStringLiteral(OSKENDA_DELIVERED_DIR), Base base = Base::InPlace)
        : m_baseFolder(base == Base::Copied ? copied(source) : source), state(loaded()), scope(state)
    {
        for (const FormOption &option : formOptions())
            m_buttons.append({w.findChild<QAbstractButton *>(option.name), option});
    }

    // Empty when the fixture stands: the base folder copied and its dictionaries loaded.
    QString problem() const { return m_problem; }
    QString baseFolder() const { return m_baseFolder; }
    QString path(const QString &relative) const { return m_baseFolder + QLatin1Char('/') + relative; }

    const QList<FormButton> &buttons() const { return m_buttons; }

    QAbstractButton *option(const QString &name) const
    {
        for (const FormButton &b : m_buttons) {
            if (b.option.name == name)
                return b.button;
        }
        return nullptr;
    }

    QAbstractButton *option(int code) const
    {
        for (const FormButton &b : m_buttons) {
            if (b.option.code == code)
                return b.button;
        }
        return nullptr;
    }

    // One click as the user gives it; returns what the window traced meanwhile.
    QString click(QAbstractButton *button)
    {
        return output.during([button] { button->click(); });
    }

    QString generate() { return click(w.pushButton); }

    // The window's own level computation, its trace line captured.
    Result<Number> level()
    {
        Result<Number> value = Error{};
        output.during([&] { value = w.level(); });
        return value;
    }

    // Each option in turn; false (the test failed) at an option the form lacks.
    bool clickCodes(const QList<int> &codes)
    {
        for (int code : codes) {
            QAbstractButton *button = option(code);
            if (!button) {
                QTest::qFail(qPrintable(QStringLiteral("no option of the form stands for %1").arg(code)), __FILE__,
                             __LINE__);
                return false;
            }
            click(button);
        }
        return true;
    }

    // What holds after every click: cvqx holds option codes of the form, one
    // per family; mpqx holds multiplier codes, each once; every option widget
    // is checked exactly when its code is chosen, every cancel option exactly
    // when its family has none. `where` goes into the failure message.
    void verifyInvariants(const QByteArray &where = {}) const
    {
        const Selection &s = w.selection();
        QSet<int> families;
        for (int code : s.cvqx) {
            const auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [code](const FormButton &b) {
                return b.option.code == code && b.option.kind == Kind::Option;
            });
            QVERIFY2(found != m_buttons.end(), (where + " cvqx holds " + QByteArray::number(code)).constData());
            QVERIFY2(!families.contains(familyOf(code)),
                     (where + " cvqx holds family " + QByteArray::number(familyOf(code)) + " twice").constData());
            families.insert(familyOf(code));
        }
        QSet<int> multipliers;
        for (int code : s.mpqx) {
            const auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [code](const FormButton &b) {
                return b.option.code == code && b.option.kind == Kind::Multiplier;
            });
            QVERIFY2(found != m_buttons.end() && !multipliers.contains(code),
                     (where + " mpqx holds " + QByteArray::number(code)).constData());
            multipliers.insert(code);
        }
        for (const FormButton &b : m_buttons) {
            QVERIFY2(b.button, qPrintable(b.option.name + QStringLiteral(" missing from the form")));
            bool expected = false;
            switch (b.option.kind) {
            case Kind::Option:
                expected = s.cvqx.contains(b.option.code);
                break;
            case Kind::Cancel:
                expected = !families.contains(familyOf(b.option.code));
                break;
            case Kind::Multiplier:
                expected = multipliers.contains(b.option.code);
                break;
            }
            QVERIFY2(
                b.button->isChecked() == expected,
                (where + ' ' + b.option.name.toLatin1() + (expected ? " should be checked" : " should not be checked"))
                    .constData());
        }
    }

private:
    QString copied(const QString &source)
    {
        if (!m_dir.isValid() || !testsupport::copyTree(source, m_dir.path())) {
            m_problem = QStringLiteral("cannot copy %1 to a temporary folder").arg(source);
            return QString();
        }
        return m_dir.path();
    }

    AppState loaded()
    {
        if (!m_problem.isEmpty())
            return AppState();
        auto result = AppState::load(m_baseFolder);
        if (!result) {
            m_problem = result.error().message;
            return AppState();
        }
        return std::move(result).value();
    }

    QTemporaryDir m_dir;
    QString m_problem;
    QString m_baseFolder;
    QList<FormButton> m_buttons;

public:
    AppState state;
    ScopedAppState scope;
    mywindow w;
    OutputCapture output;
};

}  // namespace windowsupport
