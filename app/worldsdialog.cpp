#include "worldsdialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { Name, Source, Release, LastPlayed, Open, Verdict, Columns };

}  // namespace

WorldsDialog::WorldsDialog(session::Session &session, const worlds::Places &places, QWidget *parent)
    : QDialog(parent), m_session(session), m_places(places), m_listing(new session::WorldListing(this)),
      m_searchState(new QLabel(this)), m_view(new QTreeWidget(this)), m_details(new QLabel(this)),
      m_archive(new QLabel(this)), m_message(new QLabel(this)), m_addFolder(new QPushButton(tr("添加文件夹…"), this)),
      m_install(new QPushButton(tr("安装"), this)), m_buttons(new QDialogButtonBox(this))
{
    setObjectName(QStringLiteral("worldsDialog"));
    setWindowTitle(tr("安装到存档"));
    m_searchState->setObjectName(QStringLiteral("searchState"));
    m_view->setObjectName(QStringLiteral("worldsView"));
    m_details->setObjectName(QStringLiteral("detailsLabel"));
    // Room for the folder and a verdict of a line or two, so that choosing moves nothing.
    m_details->setMinimumHeight(3 * fontMetrics().lineSpacing());
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_archive->setObjectName(QStringLiteral("archiveLabel"));
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_addFolder->setObjectName(QStringLiteral("addFolderButton"));
    m_install->setObjectName(QStringLiteral("installButton"));

    m_view->setColumnCount(Columns);
    m_view->setHeaderLabels({tr("名称"), tr("来源"), tr("版本"), tr("上次游玩"), tr("游戏中"), tr("判定")});
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->header()->setStretchLastSection(true);

    const QString archive = m_session.archive();
    m_archive->setText(archive.isEmpty() ? tr("还没有生成压缩包：先在主窗口生成数据包。")
                                         : tr("要安装的压缩包：%1").arg(QDir::toNativeSeparators(archive)));
    for (QLabel *label : {m_searchState, m_details, m_archive, m_message}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_message->hide();

    // Install is the default: Enter on a chosen world installs; Esc closes.
    m_install->setDefault(true);
    m_buttons->addButton(m_install, QDialogButtonBox::AcceptRole);
    m_buttons->addButton(QDialogButtonBox::Close);
    m_buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    m_buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_addFolder);
    buttonRow->addStretch();
    buttonRow->addWidget(m_buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_searchState);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_details);
    layout->addWidget(m_archive);
    layout->addWidget(m_message);
    layout->addLayout(buttonRow);

    setTabOrder(m_view, m_addFolder);
    setTabOrder(m_addFolder, m_install);
    setTabOrder(m_install, m_buttons->button(QDialogButtonBox::Close));

    // The accept role would close the dialog: the install decides that itself.
    connect(m_install, &QPushButton::clicked, this, &WorldsDialog::install);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_addFolder, &QPushButton::clicked, this, &WorldsDialog::addFolder);
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, &WorldsDialog::updateInstallButton);
    connect(m_listing, &session::WorldListing::finished, this, &WorldsDialog::showWorlds);

    resize(780, 360);
    list();
}

void WorldsDialog::list()
{
    m_searchState->setText(tr("正在查找存档…"));
    m_view->clear();
    m_worlds.clear();
    updateInstallButton();
    m_listing->start(session::withAddedFolders(m_places));
}

void WorldsDialog::showWorlds()
{
    m_worlds = m_listing->worlds();
    m_view->clear();
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    for (const worlds::World &world : m_worlds) {
        auto *item = new QTreeWidgetItem(m_view);
        item->setText(Name, session::worldName(world));
        item->setText(Source, world.source);
        item->setText(Release, session::releaseText(world));
        item->setText(LastPlayed, session::lastPlayedText(world));
        item->setText(Open, session::openText(world.open));
        item->setText(Verdict, session::verdictText(world));
        const QString folder = QDir::toNativeSeparators(world.folder);
        for (int column = 0; column < Columns; ++column) {
            item->setToolTip(column, column == Verdict ? item->text(Verdict) : folder);
            if (!session::offered(world))
                item->setForeground(column, muted);
        }
    }
    // A long folder in the source would push the verdict out of sight; the tooltip and the details hold it whole.
    for (int column = 0; column < Verdict; ++column) {
        m_view->resizeColumnToContents(column);
        m_view->setColumnWidth(column, std::min(m_view->columnWidth(column), m_view->width() / 3));
    }
    m_searchState->setText(m_worlds.isEmpty()
                               ? tr("没有找到存档。存档在别的地方时，用“添加文件夹…”添加它的游戏文件夹或存档文件夹。")
                               : tr("找到 %1 个存档。选一个可以安装的存档：").arg(m_worlds.size()));
    updateInstallButton();
    if (!m_worlds.isEmpty())
        m_view->setFocus();
}

void WorldsDialog::addFolder()
{
    // Not the static getter: the dialog stays reachable for keyboard and tests.
    auto *picker = new QFileDialog(this, tr("添加游戏文件夹、存档文件夹或服务器文件夹"));
    picker->setObjectName(QStringLiteral("addFolderPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::Directory);
    picker->setOption(QFileDialog::ShowDirsOnly);
    picker->setDirectory(QDir::homePath());
    connect(picker, &QFileDialog::fileSelected, this, &WorldsDialog::addChosenFolder);
    picker->open();
}

void WorldsDialog::addChosenFolder(const QString &folder)
{
    const Status remembered = session::rememberAddedFolder(folder);
    if (!remembered) {
        m_message->setText(remembered.error().message);
        m_message->show();
        // Still searched this time, though not remembered for the next.
        m_places.added.append(folder);
    }
    list();
}

const worlds::World *WorldsDialog::chosenWorld() const
{
    const QList<QTreeWidgetItem *> chosen = m_view->selectedItems();
    if (chosen.isEmpty())
        return nullptr;
    const int row = m_view->indexOfTopLevelItem(chosen.first());
    return row >= 0 && row < m_worlds.size() ? &m_worlds.at(row) : nullptr;
}

void WorldsDialog::updateInstallButton()
{
    const worlds::World *world = chosenWorld();
    m_details->setText(
        world ? QDir::toNativeSeparators(world->folder) + QLatin1Char('\n') + session::verdictText(*world) : QString());
    m_install->setEnabled(!m_session.archive().isEmpty() && world && session::offered(*world));
}

void WorldsDialog::install()
{
    const worlds::World *chosen = chosenWorld();
    if (!chosen || !m_install->isEnabled())
        return;
    const worlds::World world = *chosen;
    const auto outcome = m_session.installArchive(m_session.archive(), world, [this](const QString &question) {
        // Buttons of its own: the toolkit's Yes and No would stay English in the Chinese window.
        QMessageBox box(QMessageBox::Question, tr("安装到存档"), question, QMessageBox::NoButton, this);
        QPushButton *agree = box.addButton(tr("安装"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(tr("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == agree;
    });
    if (outcome == session::Session::InstallOutcome::Declined)
        return;
    emit installAttempted(outcome);
    if (outcome == session::Session::InstallOutcome::Installed) {
        accept();
        return;
    }
    m_message->setText(m_session.statusView());
    m_message->show();
    // The world may have changed meanwhile (the game opened it, a pack came in).
    list();
}
