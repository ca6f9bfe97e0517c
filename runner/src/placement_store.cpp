/*
 * Keeps one encoded record as a byte-array value in an INI file, opening QSettings anew for each
 * load and save; WindowPlacement does the encoding and decoding.
 */
#include "placement_store.h"

#include <QSettings>
#include <QStandardPaths>

namespace quorlan::runner {

namespace {

const QString kKey = QStringLiteral("WindowPlacement");

} // namespace

PlacementStore::PlacementStore(QString file)
    : file_(std::move(file)) {}

QString PlacementStore::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorlan/Exam.ini");
}

std::optional<WindowPlacement> PlacementStore::load() const {
    const QSettings settings(file_, QSettings::IniFormat);
    const QVariant value = settings.value(kKey);
    // Covers both a missing value, which has no type, and plain text typed into the file, which
    // reads back as a string.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return WindowPlacement::decode(value.toByteArray());
}

void PlacementStore::save(const WindowPlacement &placement) {
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(kKey, placement.encode());
    settings.sync();
}

} // namespace quorlan::runner
