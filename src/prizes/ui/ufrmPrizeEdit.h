#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class StretchImage;
class DataChanges;
class TUpDown;

// The modal editor of one prize tier, in add or edit mode (carried by the save button's caption).
class TfrmPrizeEdit : public QDialog
{
public:
    TfrmPrizeEdit();

    // Where a saved tier is announced: the prize list and every other window that shows tiers follow.
    void AnnounceChanges(DataChanges& changes) { m_changes = &changes; }
    void SetAddMode(bool add);
    void LoadPrizeForEdit(const QStringList& cells);
    void ResetEditor();
    void FillPictureList();
    // Shows the chosen picture; one over the pictures' limits is refused with a box and the choice before
    // it comes back.
    void ShowPicturePreview(const QString& choice);
    void btnSaveClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    void edtAllNumChange();
    // The groups that exist (and those the scope names), checked as the scope holds them.
    void FillScopeGroups(const QString& storedScope);
    // The scope as chosen; nullopt (with the message line set) when 仅 or 除 has no group checked.
    [[nodiscard]] std::optional<QString> ChosenScope();

    QFrame* pictureFrame = nullptr;
    StretchImage* imgPrize = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtAllNum = nullptr;
    TUpDown* ud1 = nullptr;
    QLineEdit* edtPerNum = nullptr;
    TUpDown* ud2 = nullptr;
    QLineEdit* edtPrizeTitle = nullptr;
    QComboBox* cbbPicName = nullptr;
    QComboBox* cbbScope = nullptr;         // 全部, 仅, 除
    QListWidget* lstScopeGroups = nullptr; // the groups to check
    QString m_pictureChoice;               // the picture chosen before, brought back when a choice is refused
    QPushButton* btnOpenPicFolder = nullptr;
    QPushButton* btnRefreshPicList = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblPrizeTimes = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    DataChanges* m_changes = nullptr;
    bool m_shownOnce = false;
};
