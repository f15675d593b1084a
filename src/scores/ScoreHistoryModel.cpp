#include "scores/ScoreHistoryModel.h"

void ScoreHistoryModel::setHistory(ScoreHistory history)
{
    beginResetModel();
    m_history = std::move(history);
    endResetModel();
}

int ScoreHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_history.rows.size());
}

int ScoreHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_history.headers.size());
}

Qt::Alignment ScoreHistoryModel::alignment(int column)
{
    const auto& columns = scoreColumns();
    const auto align = column >= 0 && column < columns.size() ? columns[column].align : ScoreColumn::Align::Left;
    switch (align) {
    case ScoreColumn::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ScoreColumn::Align::Centre:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QVariant ScoreHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_history.rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_history.rows[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()));
    return {};
}

QVariant ScoreHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_history.headers.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    return {};
}
