#pragma once

#include "participants/ui/uVirtualTreeHelper.h"
#include "store/DataChanges.h"

#include <QDialog>

#include <map>
#include <memory>

class QGroupBox;
class QPushButton;
class TfrmCreateNum;
class TfrmNameImport;

// The participant list: add, rename in place, delete, clear, search, the two views and their exports.
class TfrmName : public QDialog
{
public:
    TfrmName();
    ~TfrmName() override;

    void SetHelpers(TfrmNameImport* import, TfrmCreateNum* createNum)
    {
        m_import = import;
        m_createNum = createNum;
    }

    // Announces what it changes; while open, shows at once what any other window or the draw changed.
    void WatchChanges(DataChanges& changes);
    // Fills the grid with every participant or with the winners; a failed query leaves the rows shown.
    void LoadNameList(bool winnersOnly);
    [[nodiscard]] TVirtualTreeAdapter& Adapter() noexcept { return *m_adapter; }

    void btnSearchClick();
    void btnAllNameClick();
    void btnLuckyClick();
    void btnAddClick();
    void btnDeleteClick();
    void btnCleanClick();
    void btnCleanAllLuckyClick();
    void btnAutoCreateClick();
    void btnImportClick();
    void btnExportAllClick();
    void btnExportLuckyClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    void InitNameColumns();
    void vstClick(const QModelIndex& index);
    void vstNewText(int row, int column, const QString& text);
    void Changed(DataChangeSet what);

    QGroupBox* gbOperation = nullptr;
    QGroupBox* gbName = nullptr;
    TVirtualStringTree* vst = nullptr;
    std::map<QString, QPushButton*> m_buttons; // the operation buttons by name
    std::unique_ptr<TVirtualTreeAdapter> m_adapter;
    TfrmNameImport* m_import = nullptr;
    TfrmCreateNum* m_createNum = nullptr;
    DataChanges* m_changes = nullptr;
    bool m_winnersOnly = false; // which of the two lists the grid shows
};
