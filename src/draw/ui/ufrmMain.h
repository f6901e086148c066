#pragma once

#include "draw/DrawAppearance.h"
#include "draw/DrawSession.h"
#include "draw/DrawView.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class CuePlayers;
class QLabel;
class QMenu;
class QScreen;
class QTimer;
class PictureLoader;
class StretchImage;
class TListingLabel;
class TRoundBoard;
class TfrmConsole;

// Said once, instead of a box per file, when every music file fails the same way.
inline const QString CannotPlayMusicText = QStringLiteral("这台电脑无法播放 MP3 音乐，抽奖将在没有音乐的情况下进行");

// What keeps stray input off the stage: a stop sooner than minimumRollMs after the roll started is
// ignored; so is a key pressed sooner than afterOtherWindowMs after the stage took the keyboard back from
// another of the program's windows (typing meant for a window just closed), a press sooner than revealMs
// after a stored round (the hall reads its winners), and a space sooner than typingMs after another
// printable key (someone typing, not a command). Zero turns one off.
struct StageGuards
{
    int minimumRollMs = 1000;
    int afterOtherWindowMs = 500;
    int revealMs = 2000;
    int typingMs = 1000;

    // Every guard off: for tests whose keys come as fast as they like.
    [[nodiscard]] static constexpr StageGuards Off() { return {0, 0, 0, 0}; }
};

// The windows the draw window's menu opens.
struct DrawWindowPeers
{
    QWidget* prizeList = nullptr;
    QWidget* nameList = nullptr;
    QWidget* settings = nullptr;
    QWidget* forfeit = nullptr;
    std::function<void()> exportWinners;
};

class DataChanges;

// The draw window: the program's main window and the stage of the draw. It owns the draw session and
// turns its requests into what is seen and heard; every other function is offered by its popup menu.
class TFrmMain : public QWidget, public IDrawView
{
public:
    // seed: a fixed seed for the draw's generator (tests); none seeds differently on every run.
    explicit TFrmMain(std::optional<std::uint64_t> seed = std::nullopt);
    ~TFrmMain() override;

    void SetPeers(DrawWindowPeers peers) { m_peers = std::move(peers); }
    void SetGuards(StageGuards guards);
    // Announces the rounds it stores and the winners it clears; follows the winners others change.
    void WatchChanges(DataChanges& changes);

    // Reads the appearance from the settings file and lays out background, titles and draw area.
    void ApplyAppearance();
    void ToggleFullScreen();
    // The screen the stage is shown on: the one the settings name while it is there, else the window's.
    [[nodiscard]] QScreen* StageScreen() const;
    // Whether the settings name a screen that is not connected (neither by its name nor at its place).
    [[nodiscard]] bool StageScreenMissing() const;
    [[nodiscard]] const DrawAppearance& Look() const noexcept { return m_look; }
    // The stage goes to this screen, and the settings remember it (by name and by place).
    void MoveStageTo(QScreen* screen);
    // The items of the stage's menu, in order (separators included), for the operator's console.
    [[nodiscard]] QList<QAction*> MenuActions() const;
    // Enables the menu items that depend on the draw's moment (cancel, restart, forfeit, console).
    void UpdateMenuStates();
    // A key the operator pressed elsewhere (the console's button): handled as the stage's own key.
    void OperatorPress(int key) { FormKeyDown(key); }
    [[nodiscard]] TfrmConsole& Console() noexcept { return *m_console; }
    // Sizes and offsets are designed for a screen 1080 pixels high and scaled to the stage screen's.
    [[nodiscard]] double StageScale() const;
    // Where a round's names go: between the titles and the status band, left of the prize panel.
    [[nodiscard]] QRect DrawArea() const noexcept { return m_drawArea; }
    void PlayCue(DrawCue cue) override;

    // imgButton: the 20x20 button icons the other windows show by index.
    [[nodiscard]] static QIcon ButtonIcon(int index);
    [[nodiscard]] DrawSession& Session() noexcept { return m_session; }
    [[nodiscard]] const CuePlayers& Music() const noexcept { return *m_music; }
    [[nodiscard]] CuePlayers& Music() noexcept { return *m_music; }
    [[nodiscard]] bool IsFullScreenPresentation() const noexcept { return m_fullScreen; }
    // The path a cue plays from.
    [[nodiscard]] static QString CuePath(DrawCue cue);

    // IDrawView
    [[nodiscard]] QString StatusText() const override;
    void SetStatusText(const QString& text) override;
    void ShowPrizePanel(const QString& title, const QString& prizeTitle, const QString& picName) override;
    void ClearPrizePanel() override;
    void ShowRoundSet(const QString& text) override;
    void ShowPrompt(const QString& text) override;
    void ShowHallNumbers(const QString& text) override;
    void ShowResults(const ResultsListing& listing) override;
    void PrepareRound(int count, const QStringList& widestNames) override;
    void RevealWinners() override;
    void ShowRecordMark(const QString& mark) override;
    void ShowFingerprint(const QString& shortFingerprint) override;
    void ShowScope(const QString& line) override;
    [[nodiscard]] QString MainTitleText() const override;
    void SetTitlesVisible(bool visible) override;
    void SetStatusVisible(bool visible) override;
    void StartRollTimer() override;
    void RetryPressSoon() override;
    void StopRollTimer() override;
    void StartScrollTimer() override;
    void StopScrollTimer() override;
    void StopMusic() override;
    void SetShowLuckyNameEnabled(bool enabled) override;
    void WinnersChanged() override;
    void SetReturnBackEnabled(bool enabled) override;
    // The 公示 page (显示名单公示, and after sealing).
    void ShowNotice() override;
    [[nodiscard]] std::optional<HallAnswer> AskHallNumbers(bool fresh) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Placement
    {
        Centred,
        Results,
    };

    [[nodiscard]] QScreen* ConfiguredStageScreen() const;
    void CreateControls();
    void CreateMenu();
    void CreateTimers();
    void CreatePlayer();
    // Places every element of the stage for the window's size and the stage screen's scale.
    void LayOutStage();
    // The prompt's label back at the names' size after the hall's numbers.
    void LeaveHallNumbers();
    void PlacePrizePanel();
    void ShowPanelText();
    // The stage's screen went away or the window moved to another: the stage follows, at the new scale.
    void FollowScreen();
    // Puts the stage on its screen: covering it in full screen, else filling its working area.
    void PlaceOnStageScreen();
    void PlaceLucky(Placement placement);
    void SetLuckyText(const QString& text, Placement placement);
    void PlaceStatus();
    void PlaceRecordMarks();
    // 封存并公示名单…, 导出抽奖记录… and 验证抽奖记录…
    void SealList();
    [[nodiscard]] QString ChooseFolder(const QString& caption);
    void ExportRecord();
    void VerifyRecord();
    void HideNotice();
    void PlaceNotice();
    void PlaceTitle(QLabel* label, const TitleAppearance& look, int designTop);
    // The colour a settings text names; one that names nothing is reported and the key's default used.
    [[nodiscard]] QColor ColourOrDefault(const QString& text, const QString& key, const QString& defaultColour);
    // Shows a problem in an error box after the step that met it, once per run for each problem: the
    // step itself goes on with a default.
    void ReportOnce(const QString& text);
    // A music file that cannot be played, once per file: the failures that come together (a system that
    // plays no music at all fails every file at the start) are said in one box, never in boxes stacked
    // over the stage.
    void ReportMusicFailure(const QString& path, const QString& reason);
    void ShowMusicFailures();
    void ShowPeer(QWidget* window);
    // The console is shown while the stage has a screen of its own and the operator another; hidden on one.
    void UpdateConsole();
    // Reads a picture of the stage in the background and shows it (a null picture when it cannot be shown,
    // which is reported once); one over the pictures' limits is not read at all.
    void LoadStagePicture(PictureLoader* loader, const QString& path, QSize bound, const QString& kind,
                          const std::function<void(const QPixmap&)>& show);

    void FormKeyDown(int key);
    void tmrLuckyTimer();
    void tmrTimeTimer();
    void MediaPlayer1Notify();

    DrawSession m_session;
    DrawWindowPeers m_peers;
    DataChanges* m_changes = nullptr;
    StageGuards m_guards;
    QElapsedTimer m_sinceFocusReturned; // since the stage took the keyboard back from another window
    QElapsedTimer m_sinceTyping;        // since a printable key other than space

    StretchImage* imgBottom = nullptr;
    StretchImage* imgBg = nullptr;
    TListingLabel* lblLucky = nullptr; // the prompt and the results listing
    TRoundBoard* m_board = nullptr;    // a round's names
    QLabel* lblMainTitle = nullptr;
    QLabel* lblSubTitle = nullptr;
    QLabel* lblCurrentPrize = nullptr;
    QString m_statusText = QStringLiteral("Varnelo抽奖软件"); // the whole status text; the label may show it cut
    QLabel* lblTime = nullptr;
    StretchImage* imgPrizePic = nullptr;
    PictureLoader* m_backgroundLoader = nullptr;
    PictureLoader* m_prizeLoader = nullptr;
    QLabel* lblPrizeTitle = nullptr;
    QLabel* lblTips = nullptr;
    QLabel* lblFingerprint = nullptr;
    QLabel* lblRecordMark = nullptr;
    QLabel* lblNotice = nullptr;
    QStringList m_notice; // the 公示 page's lines while it shows

    QTimer* tmrPreview = nullptr;
    QTimer* tmrLucky = nullptr;
    QTimer* tmrTime = nullptr;
    QTimer* tmrClearMemory = nullptr;

    CuePlayers* m_music = nullptr; // the media players, one per cue

    QMenu* pmMain = nullptr;
    QAction* NPrize = nullptr;
    QAction* NName = nullptr;
    QAction* NOpenPrizeTask = nullptr;
    QAction* NShowLuckyName = nullptr;
    bool m_showLuckyNameAllowed = true; // the session's word; greyed besides while names roll
    QAction* NForfeit = nullptr;
    QAction* NReturnBack = nullptr;
    QAction* NCancelRound = nullptr;
    QAction* NConsole = nullptr;
    QAction* NExportLucky = nullptr;
    QAction* NSealList = nullptr;
    QAction* NExportRecord = nullptr;
    QAction* NVerifyRecord = nullptr;
    QAction* NShowNotice = nullptr;
    QAction* NCloseReveal = nullptr;
    QAction* NPrizeAgain = nullptr;
    QAction* NFullWindow = nullptr;
    QAction* NSetting = nullptr;
    QAction* NCloseAll = nullptr;

    DrawAppearance m_look;
    bool m_lookRead = false;
    QColor m_mainTitleColour;
    QColor m_subTitleColour;
    QRect m_drawArea;
    QString m_panelTier; // the tier the prize panel shows, for a lone winner's card
    QString m_panelPrize;
    QString m_panelScope; // "参与范围：…" under the tier and prize; empty when nobody is kept out
    Placement m_luckyPlacement = Placement::Centred;
    bool m_hallNumbersShown = false; // lblLucky holds the hall's numbers in their larger size
    double m_listingTop = 0;         // the results listing's top, to the fraction of a pixel its steps move it
    bool m_fullScreen = false;
    QPointer<QPropertyAnimation> m_slideIn; // the window's first appearance
    bool m_shown = false;
    QSet<QString> m_reportedProblems;
    QStringList m_musicFailures;                // said in the next music box
    QHash<QString, QString> m_musicFailedFiles; // every music file that failed, with its reason
    QSet<QString> m_musicLoadedFiles;           // every music file that loaded
    QElapsedTimer m_musicBatchAge;              // since the first failure of the batch not yet shown
    bool m_cannotPlayMusic = false;             // every file failed the same way: said once, then silence
    bool m_musicBoxOpen = false;
    std::unique_ptr<TfrmConsole> m_console;
};
