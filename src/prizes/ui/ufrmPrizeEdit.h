#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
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

    QFrame* pictureFrame = nullptr;
    StretchImage* imgPrize = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtAllNum = nullptr;
    TUpDown* ud1 = nullptr;
    QLineEdit* edtPerNum = nullptr;
    TUpDown* ud2 = nullptr;
    QLineEdit* edtPrizeTitle = nullptr;
    QComboBox* cbbPicName = nullptr;
    QString m_pictureChoice; // the picture chosen before, brought back when a choice is refused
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
