#pragma once

#include "app/ui/uVirtualTreeHelper.h"
#include "store/DataChanges.h"

#include <QDialog>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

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
    // The same list read again on a thread of its own and shown once read, for changes made elsewhere (an
    // import of a million names): the window keeps painting and answering meanwhile. A load of the
    // window's own that comes later wins; a failure is shown in its box (ReadFailedText, the reason; the
    // box offers to read again), the rows stay as they were, and a long list emptied for the read is
    // captioned ReadFailedCaption instead of as an empty list.
    void ReloadInBackground();
    static inline const QString ReadFailedText = QStringLiteral("名单读取失败：");
    static inline const QString ReadFailedCaption = QStringLiteral("已录入名单 - 名单读取失败");
    // Whether a reload is still reading.
    [[nodiscard]] bool Reloading() const noexcept { return m_reader.joinable(); }
    [[nodiscard]] TVirtualTreeAdapter& Adapter() noexcept { return *m_adapter; }

    void btnSearchClick();
    void btnAllNameClick();
    void btnLuckyClick();
    void btnAddClick();
    // Gives the selected people the groups typed (设置组别…).
    void btnGroupsClick();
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
    void StopReloading() noexcept;
    void ShowReloaded(quint64 serial, std::vector<TGridData> rows, bool anyGroups, const QString& failure);
    // The 组别 column shows while someone holds a group.
    void ShowGroupsColumn(bool shown);
    bool m_groupsShown = false;
    void SetCaption();

    QGroupBox* gbOperation = nullptr;
    QGroupBox* gbName = nullptr;
    TVirtualStringTree* vst = nullptr;
    std::map<QString, QPushButton*> m_buttons; // the operation buttons by name
    std::unique_ptr<TVirtualTreeAdapter> m_adapter;
    TfrmNameImport* m_import = nullptr;
    TfrmCreateNum* m_createNum = nullptr;
    DataChanges* m_changes = nullptr;
    bool m_winnersOnly = false; // which of the two lists the grid shows
    std::thread m_reader;
    std::atomic<bool> m_stopReading{false};
    bool m_clearedForReload = false; // the grid was emptied for a reload that has not shown its rows
    quint64 m_loadSerial = 0;        // every load counts; a reload shows its rows only if no load came after it
};
