#pragma once
#include "scores/ScoreHistory.h"

#include <QAbstractTableModel>

// The score rows for the report list: one row per stored score, the headers and alignments of the
// score history.
class ScoreHistoryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setHistory(ScoreHistory history);
    const ScoreHistory& history() const { return m_history; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static Qt::Alignment alignment(int column);

  private:
    ScoreHistory m_history;
};
