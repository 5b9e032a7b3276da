#pragma once
// Item model of one sheet for the grid. Rows and columns of the model are the sheet's from 0.
// The model never computes: it shows the values of the last recalculation and hands typing to
// the sheet, then recalculates what depends on the edit.
#include <QAbstractTableModel>

#include <functional>

namespace wb {

class Sheet;

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(QObject *parent = nullptr);
    // True for a formula shown with its file's value whose inputs have changed since.
    static constexpr int StaleRole = Qt::UserRole + 1;

    void setSheet(Sheet *sheet, int rows, int cols);
    Sheet *sheet() const { return m_sheet; }
    void setExtent(int rows, int cols);
    void setShowFormulas(bool on);
    void setReadOnly(bool on);
    // After edits made outside the model (typing through the control, a recalculation).
    void refreshAll();
    // Who stores what the user typed (1-based row and column); without one the model sets the
    // cell itself.
    using Typing = std::function<void(int row, int col, const QString &typed)>;
    void setTyping(Typing typing) { m_typing = std::move(typing); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void edited(int row, int col); // 1-based, after the recalculation

private:
    Sheet *m_sheet = nullptr;
    int m_rows = 0, m_cols = 0;
    bool m_showFormulas = false;
    bool m_readOnly = false;
    Typing m_typing;
};

} // namespace wb
