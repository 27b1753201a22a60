// SPDX-License-Identifier: MIT
#include "labelsheet.h"

std::optional<LabelStock> labelStockFromOption(const QString &sValue, QString *sError)
{
    Q_UNUSED(sValue);
    *sError = QStringLiteral("label sheets are not built yet");
    return std::nullopt;
}

QString labelStockHelp()
{
    return QString();
}

bool writeLabelSheet(const QString &sPath, const LabelStock &stock, const QList<SheetLabel> &labels,
                     QList<SheetProblem> *problems, QString *sError)
{
    Q_UNUSED(sPath);
    Q_UNUSED(stock);
    Q_UNUSED(labels);
    Q_UNUSED(problems);
    *sError = QStringLiteral("label sheets are not built yet");
    return false;
}
