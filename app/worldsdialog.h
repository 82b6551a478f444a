#pragma once

#include "session/session.h"
#include "session/worldinstall.h"
#include "worlds/worlds.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The player's worlds and the install of the last generated archive into one
// of them. What is listed, asked and said comes from the session; this only
// shows it. The listing runs on a thread of its own: the dialog answers while
// a slow disk is read.
class WorldsDialog : public QDialog {
    Q_OBJECT

public:
    // Searches `places` and the folders the player added.
    WorldsDialog(session::Session &session, const worlds::Places &places, QWidget *parent = nullptr);

    // The worlds as shown, in the view's order.
    const QVector<worlds::World> &worlds() const { return m_worlds; }

Q_SIGNALS:
    // After an install ran to its end, installed or not: the status view has its outcome.
    void installAttempted(session::Session::InstallOutcome outcome);

private:
    void list();
    void showWorlds();
    void addFolder();
    void addChosenFolder(const QString &folder);
    void install();
    void updateInstallButton();
    const worlds::World *chosenWorld() const;

    session::Session &m_session;
    worlds::Places m_places;
    session::WorldListing *m_listing;  // a child, so that it ends with the dialog
    QVector<worlds::World> m_worlds;

    QLabel *m_searchState;
    QTreeWidget *m_view;
    QLabel *m_details;  // the chosen world's folder and whole verdict, which the view cuts short
    QLabel *m_archive;
    QLabel *m_message;
    QPushButton *m_addFolder;
    QPushButton *m_install;
    QDialogButtonBox *m_buttons;
};
