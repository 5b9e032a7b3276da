#pragma once
// A table view whose first row and/or first column can stay in view while the rest scrolls.
// Frozen parts are overlay views on the same model and selection, laid over the edges.
#include <QTableView>

namespace wb {

class FrozenTableView : public QTableView {
    Q_OBJECT
public:
    explicit FrozenTableView(QWidget *parent = nullptr);

    void setFrozen(bool firstRow, bool firstColumn);
    bool frozenRow() const { return m_freezeRow; }
    bool frozenColumn() const { return m_freezeCol; }
    void setModel(QAbstractItemModel *model) override;
    // After column widths or row heights changed: the overlays take them over.
    void syncSizes();
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    bool isEditing() const { return state() == EditingState; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    QTableView *makeOverlay();
    void layoutOverlays();
    void configureOverlays();

    QTableView *m_rowView = nullptr;    // row 1 across
    QTableView *m_colView = nullptr;    // column A down
    QTableView *m_cornerView = nullptr; // cell A1
    bool m_freezeRow = false, m_freezeCol = false;
};

} // namespace wb
