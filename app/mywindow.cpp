#include "mywindow.h"

#include "contracts/catalogue.h"
#include "functions/functions.h"
#include "functions/tick.h"
#include "output/generation.h"
#include "session/translation.h"
#include "worldsdialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLCDNumber>
#include <QPushButton>
#include <QTextBrowser>
#include <QThread>

namespace {

AppState &currentState()
{
    AppState *state = AppState::current();
    Q_ASSERT_X(state, "mywindow", "construct an AppState and make it current first");
    return *state;
}

// A translated option text wider than the box the form gives it ("[x0.7]Keep
// Inventory") is drawn a little smaller rather than cut: the form's geometry
// stays. The texts as written fit, and keep the form's font.
void fitTranslatedTexts(QWidget &window)
{
    constexpr qreal kStep = 0.5;
    constexpr qreal kSmallest = 0.7;  // of the form's size; still readable
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        QFont font = button->font();
        const qreal full = font.pointSizeF();
        if (full <= 0)
            continue;
        while (button->sizeHint().width() > button->width() && font.pointSizeF() - kStep >= full * kSmallest) {
            font.setPointSizeF(font.pointSizeF() - kStep);
            button->setFont(font);
        }
    }
}

}  // namespace

mywindow::mywindow()
    : QMainWindow(nullptr), m_state(currentState()), m_session(m_state),
      m_worldPlaces(worlds::Places::ofThisMachine({}))
{
    setupUi(this);
    // Created after the form's widgets, so that they are the last direct
    // children, side by side in the free space below the multiplier row.
    installButton = new QPushButton(tr("安装到存档…"), this);
    installButton->setObjectName(QStringLiteral("installButton"));
    installButton->setGeometry(230, 400, 191, 31);
    // The window's language unless the player chooses another.
    packLanguageBox = new QComboBox(this);
    packLanguageBox->setObjectName(QStringLiteral("packLanguageBox"));
    packLanguageBox->setGeometry(430, 400, 161, 31);
    packLanguageBox->setToolTip(tr("数据包在游戏里显示的文字所用的语言"));
    for (const QString &language : packLanguages())
        packLanguageBox->addItem(tr("游戏内：%1").arg(languageName(language)), language);
    packLanguageBox->setCurrentIndex(qMax(0, packLanguageBox->findData(messagesLanguage())));
    m_session.setPackLanguage(packLanguageBox->currentData().toString());

    for (const contracts::OptionWidget &option : contracts::kOptionWidgets) {
        auto *button = findChild<QAbstractButton *>(QLatin1String(option.objectName));
        Q_ASSERT_X(button, option.objectName, "option widget missing from the form");
        if (!button)
            continue;
        const int code = option.code;
        connect(button, &QAbstractButton::clicked, this, [this, code] { insertqx(code); });
    }
    if (messagesLanguage() != packLanguages().constFirst())
        fitTranslatedTexts(*this);
    connect(pushButton, &QAbstractButton::clicked, this, [this] { write(); });
    connect(installButton, &QAbstractButton::clicked, this, [this] { installIntoWorld(); });
    connect(packLanguageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { m_session.setPackLanguage(packLanguageBox->currentData().toString()); });
}

void mywindow::installIntoWorld()
{
    auto *dialog = new WorldsDialog(m_session, m_worldPlaces, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &WorldsDialog::installAttempted, this, [this](session::Session::InstallOutcome outcome) {
        showStatusView();
        if (outcome == session::Session::InstallOutcome::Installed)
            emit archiveInstalled(m_session.installedArchive(), m_session.statusView());
    });
    dialog->open();
}

void mywindow::insertqx(int code)
{
    m_session.click(code);
    showSelectionView();
    showLevelDisplay();
}

void mywindow::restart()
{
    m_session.restart();
    showSelectionView();
    showLevelDisplay();
}

void mywindow::items()
{
    m_session.items();
    showSelectionView();
}

Result<Number> mywindow::level()
{
    auto value = m_session.level();
    showSelectionView();
    showLevelDisplay();
    return value;
}

bool mywindow::conflict(const QString &mode)
{
    const bool generation = mode == QLatin1String("yes");
    const bool free = m_session.conflict(generation);
    if (generation)
        showStatusView();
    else
        showSelectionView();
    return free;
}

void mywindow::write()
{
    m_session.generate([this] {
        radio_allspeed_27->click();  // runs insertqx(142) like the user's click
        // The half-second pause is the designed behaviour of this step, trace
        // lines shown before it; it blocks on purpose and is no timer to be.
        QThread::msleep(500);
    });
    showSelectionView();
    showStatusView();
    showLevelDisplay();
    if (m_session.lastGenerationSucceeded())
        emit archiveWritten(m_session.archive());
}

void mywindow::showSelectionView()
{
    textBrowser->clear();
    textBrowser->insertPlainText(m_session.selectionView());
}

void mywindow::showStatusView()
{
    textBrowser_2->clear();
    textBrowser_2->insertPlainText(m_session.statusView());
    // The box is small and keeps its size; on hover the message reads whole.
    textBrowser_2->setToolTip(m_session.statusView().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
}

void mywindow::showLevelDisplay()
{
    const QString &shown = m_session.levelDisplay();
    if (shown.isEmpty())
        return;
    if (shown == QLatin1String("--"))
        lcdNumber->display(shown);
    else
        lcdNumber->display(shown.toDouble());
}

Status mywindow::write_tellraw()
{
    return generate::Generation::writeAlone(m_state.baseFolder, generate::tellrawFunction(m_state.selection));
}

Status mywindow::write_dragon()
{
    return generate::Generation::writeAlone(m_state.baseFolder, generate::dragonFunction(m_state.selection));
}

Status mywindow::write_firstload()
{
    const auto value = contracts::contractLevel(m_state.selection, m_state.dictionaries.factors);
    if (!value)
        return value.error();
    return generate::Generation::writeAlone(m_state.baseFolder,
                                            generate::firstloadFunction(m_state.selection, value.value()));
}

Status mywindow::write_tick()
{
    return generate::Generation::writeAlone(m_state.baseFolder, generate::tickFunction(m_state.selection));
}

Status mywindow::zipDir(const QString &dirpath, const QString &outFullName)
{
    return generate::packTemplatePack(dirpath, outFullName);
}
