#pragma once

#include "app/ui/ColourBox.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TUpDown;

// The look of the draw screen: background, titles, fonts, sizes, colours and paddings, each change
// saved at once and applied to the draw window.
class TfrmSetting : public QDialog
{
public:
    TfrmSetting();

    // The window this one opens over, and what applies a saved look to the draw screen.
    void SetDrawWindow(QWidget* draw, std::function<void()> applyAppearance)
    {
        m_draw = draw;
        m_applyAppearance = std::move(applyAppearance);
    }
    void FillBackgroundList();
    void LoadSettings();
    void SaveSettings();
    [[nodiscard]] bool SettingsLoaded() const noexcept { return m_settingsLoaded; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TitleControls
    {
        QLineEdit* text = nullptr;
        QComboBox* font = nullptr;
        QComboBox* size = nullptr;
        TColourBox* colour = nullptr;
        QLabel* paddingCaption = nullptr;
        QLabel* paddingLabel[4] = {};
        QLineEdit* padding[4] = {}; // top, bottom, left, right
        TUpDown* arrows[4] = {};
    };

    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    QGroupBox* CreateTitleControls(const QString& caption, const char* prefix, TitleControls& controls,
                                   int firstPaddingLabel, int firstUpDown);
    void LayoutTitleGroup(QGroupBox* group, const char* textLabel, const TitleControls& controls);
    void ContentChange();
    void cbbBackgroundPicListSelect();
    // Shows the size of the named background picture and returns it, in KB.
    qint64 ShowBackgroundSize(const QString& name);
    // Why the named background picture is refused, or empty text (the size line is shown on the way).
    QString BackgroundRefusal(const QString& name);
    // A refused picture does not stay chosen: the list goes back to the picture the settings hold (or to
    // none, when that one is refused too), and the message line says why.
    void UndoBackgroundChoice(const QString& refusal);
    void FillFontLists();
    static void SelectItemByText(QComboBox* list, const QString& text);
    void FillStageScreens(const QString& configured);

    QGroupBox* grp4 = nullptr;
    QComboBox* cbbBackgroundPicList = nullptr;
    QLabel* lblFileSize = nullptr;
    QPushButton* btnRefreshBackgroundPicList = nullptr;
    QPushButton* btnOpenBackgroundFolder = nullptr;
    QLabel* lblBglMsg = nullptr;
    QGroupBox* grpTitle = nullptr;
    TitleControls m_main;
    QGroupBox* grp3 = nullptr;
    TitleControls m_sub;
    QGroupBox* grp1 = nullptr;
    QComboBox* cbbLuckyFont = nullptr;
    QComboBox* cbbLuckyFontSize = nullptr;
    TColourBox* clrbxLuckyFontColor = nullptr;
    QComboBox* cbbStageScreen = nullptr; // 舞台显示屏: by name; the first item is the window's own screen
    // 公开种子模式 for the next seal (fixed once the list is sealed), and its secret made public early.
    QGroupBox* grpMode = nullptr;
    QCheckBox* chkPublicSeed = nullptr;
    QCheckBox* chkRevealAtSeed = nullptr;
    QLabel* lblModeHelp = nullptr;
    QLabel* lblMsg = nullptr;
    QLineEdit* edtDataFolder = nullptr;
    QPushButton* btnOpenDataFolder = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    QWidget* m_draw = nullptr;
    std::function<void()> m_applyAppearance;
    bool m_settingsLoaded = false;
};
