#include "mywindow.h"

#include "contracts/catalogue.h"
#include "functions/functions.h"
#include "functions/tick.h"
#include "output/generation.h"
#include "worldsdialog.h"

#include <QAbstractButton>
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

}  // namespace

mywindow::mywindow()
    : QMainWindow(nullptr), m_state(currentState()), m_session(m_state),
      m_worldPlaces(worlds::Places::ofThisMachine({}))
{
    setupUi(this);
    // Created after the form's widgets, so it is the last direct child; the
    // room to its right is left for one more control.
    installButton = new QPushButton(tr("安装到存档…"), this);
    installButton->setObjectName(QStringLiteral("installButton"));
    installButton->setGeometry(230, 400, 191, 31);

    for (const contracts::OptionWidget &option : contracts::kOptionWidgets) {
        auto *button = findChild<QAbstractButton *>(QLatin1String(option.objectName));
        Q_ASSERT_X(button, option.objectName, "option widget missing from the form");
        if (!button)
            continue;
        const int code = option.code;
        connect(button, &QAbstractButton::clicked, this, [this, code] { insertqx(code); });
    }
    connect(pushButton, &QAbstractButton::clicked, this, [this] { write(); });
    connect(installButton, &QAbstractButton::clicked, this, [this] { installIntoWorld(); });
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
