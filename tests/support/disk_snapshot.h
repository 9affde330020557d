// What a folder holds, to tell whether anything under it changed.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

/// Every file and folder under the root, by its path from there, with a hash of each file's content.
QMap<QString, QByteArray> snapshotOf(const QString& root);
