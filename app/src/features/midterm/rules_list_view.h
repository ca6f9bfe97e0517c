#pragma once

#include "features/midterm/rules_style.h"

#include <QString>
#include <QWidget>
#include <vector>

namespace quorlan {

// A heading in coloured capitals over a list of rules, each with a round
// mark in the same colour (a tick for what is needed or allowed, a cross
// for what is not).
class RulesListView : public QWidget {
    Q_OBJECT

public:
    RulesListView(const QString &key, const QString &heading, const std::vector<QString> &items,
                  const RulesStyle::Tone &tone, QWidget *parent = nullptr);
};

} // namespace quorlan
