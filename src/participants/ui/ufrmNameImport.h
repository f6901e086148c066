#pragma once

#include <QDialog>
#include <QStringList>

#include <atomic>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class DataChanges;

// Imports a pasted list of participants, one per line, with live counters.
class TfrmNameImport : public QDialog
{
public:
    TfrmNameImport();

    // Where a run announces the participants it stored, also after a failure part-way.
    void AnnounceChanges(DataChanges& changes) { m_changes = &changes; }
    void btnImportClick();
    void btnCleanClick();
    void btnFromFileClick();
    void btnTemplateClick();
    // Puts the names of a list file into the text box: a file with several columns asks which holds them.
    // A list of more than HoldListAboveLines lines is kept beside the box, which shows its first
    // HeldPreviewLines lines, read-only, until 清空; the import takes the whole list.
    void LoadListFile(const QString& path);
    static constexpr qsizetype HoldListAboveLines = 200000;
    static constexpr qsizetype HeldPreviewLines = 1000;

private:
    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    void mmNameChange();
    // The names read from a file, in parts of whole lines.
    void FillNames(QStringList parts);
    [[nodiscard]] QString PastedText() const;
    // The lines the import stores: the box's, or the list held beside it.
    [[nodiscard]] QStringList ImportLines() const;
    void ReleaseHeldList();

    QGroupBox* grp1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lblRowCount = nullptr;
    QPlainTextEdit* mmName = nullptr;
    QGroupBox* grp2 = nullptr;
    QLabel* lblSaveCount = nullptr;
    QLabel* lblRepeatCount = nullptr;
    QLabel* lblEmptyCount = nullptr;
    QProgressBar* pbRun = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnClean = nullptr;
    QPushButton* btnFromFile = nullptr;
    QPushButton* btnTemplate = nullptr;
    QLabel* lblHeld = nullptr;
    DataChanges* m_changes = nullptr;
    QStringList m_held; // a long list read from a file, in parts of whole lines
    qsizetype m_heldLines = 0;
    bool m_reading = false;               // a list file is being read
    std::atomic_bool m_cancelRead{false}; // the operator (or the program's end) cancelled that read
};
