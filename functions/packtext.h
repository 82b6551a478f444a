#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The pack in another language. The texts a player reads in the game are the
// strings of the JSON texts in the function files; each one that is exactly
// a delivered text is replaced by its translation, and a text the player
// wrote stays as written, so that no record of edits is needed.
namespace generate {

// A delivered text's translation, or an empty string to keep it.
using PackTextTranslation = std::function<QString(const QString &text)>;

// The function file's text with each JSON string, and each comment's text
// after its '#', replaced where `translate` knows it; line breaks, spacing
// and every other character stay as they are.
QString translatedFunctionText(const QString &text, const PackTextTranslation &translate);
// The same for a file's UTF-8 bytes; bytes that are no UTF-8 text stay as read.
// For a piece of a file cut after a "\n", `fileStart` says whether it is the
// first; `wasText` says whether the piece was UTF-8 text (a file is
// translated only when all its pieces are).
QByteArray translatedFunctionBytes(const QByteArray &bytes, const PackTextTranslation &translate, bool fileStart = true,
                                   bool *wasText = nullptr);

}  // namespace generate
