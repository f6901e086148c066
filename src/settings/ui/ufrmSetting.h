#pragma once

#include <QComboBox>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TFrmMain;
class TUpDown;

// A drop-down list of the fifty colours, each with its swatch and name. A stored number that names
// no entry is kept as it is and written back unchanged.
class TColourBox : public QComboBox
{
public:
    explicit TColourBox(QWidget* parent = nullptr);

    // Chooses the colour a settings text names; raises AppError when it names none.
    void SetColourText(const QString& text, const QString& key);
    [[nodiscard]] QString ColourText() const;

private:
    std::optional<quint32> m_unnamed;
};

// The look of the draw screen: background, titles, fonts, sizes, colours and paddings, each change
// saved at once and applied to the draw window.
class TfrmSetting : public QDialog
{
public:
    TfrmSetting();

    void SetDrawWindow(TFrmMain* draw) { m_draw = draw; }
    void FillBackgroundList();
    void LoadSettings();
    void SaveSettings();
    [[nodiscard]] bool SettingsLoaded() const noexcept { return m_settingsLoaded; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TitleControls
    {
        QLineEdit* text = nullptr;
        QComboBox* font = nullptr;
        QComboBox* size = nullptr;
        TColourBox* colour = nullptr;
        QLineEdit* padding[4] = {}; // top, bottom, left, right
    };

    QWidget* CreateTitleGroup(const QString& caption, const char* prefix, const char* textLabel,
                              TitleControls& controls, int firstPaddingLabel, int firstUpDown);
    void ContentChange();
    void cbbBackgroundPicListSelect();
    // Shows the size of the named background picture and returns it, in KB.
    qint64 ShowBackgroundSize(const QString& name);
    void FillFontLists();
    static void SelectItemByText(QComboBox* list, const QString& text);

    QComboBox* cbbBackgroundPicList = nullptr;
    QLabel* lblFileSize = nullptr;
    TitleControls m_main;
    TitleControls m_sub;
    QComboBox* cbbLuckyFont = nullptr;
    QComboBox* cbbLuckyFontSize = nullptr;
    TColourBox* clrbxLuckyFontColor = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    TFrmMain* m_draw = nullptr;
    bool m_settingsLoaded = false;
};
