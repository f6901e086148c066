#pragma once

#include "draw/CandidatePool.h"
#include "draw/DrawRecord.h"
#include "draw/DrawView.h"
#include "draw/PoolPreparer.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

enum class DrawState : std::uint8_t
{
    Idle = 0,     // after start; no tier loaded yet
    Rolling = 1,  // a roll runs; also the state that LeaveResults sets
    Ready = 2,    // a tier is loaded and shown, no roll runs
    AllDrawn = 3, // no tier has places left and the results were declined
    Results = 4,  // the results listing is shown
};

// "参与范围：正式员工（1,180 人）": the tier's scope and, once known, how many it holds.
[[nodiscard]] QString ScopeLine(const Groups::Scope& scope, std::optional<qsizetype> count);

inline const QString DrawPrompt = QStringLiteral("请按空格键开始抽奖");
inline const QString RoundNotStoredText = QStringLiteral("奖项已被修改或删除，本轮结果未保存，请重新抽取。");
inline const QString ReadOnlyDrawStatus = QStringLiteral("数据文件夹是只读的：只能查看，不能抽奖");
inline const QString ParticipantsChangedText = QStringLiteral("参选名单已被修改，本轮结果未保存，请重新抽取。");
inline const QString RetryCaption = QStringLiteral("重试");
inline const QString GiveUpCaption = QStringLiteral("放弃本轮");
inline const QString AllDrawnStatus = QStringLiteral("所有奖项已经抽取完毕");
inline const QString NoTiersStatus = QStringLiteral("还没有设置奖项：请在右键菜单中选择「第一步：设置奖项」");
inline const QString NoCandidatesStatus = QStringLiteral("没有可以抽取的人员");
inline const QString PreparingPoolStatus = QStringLiteral("正在准备名单…");
inline const QString GivenUpStatusPrefix = QStringLiteral("本轮已放弃，名单已放回抽奖池。");
inline const QString RollCancelledStatus = QStringLiteral("本轮已中止，未保存任何中奖者");
inline const QString HallAfterNoticeStatus =
    QStringLiteral("公开种子模式：名单已封存并公示。请来宾写好数字卡片，再按空格键输入现场数字");
inline const QString HallNumbersStatus = QStringLiteral("公开种子模式：请输入现场来宾报出的数字");
inline const QString HallTakenStatus = QStringLiteral("现场数字已记录，按空格键开始抽奖");
inline const QString SkippedStatus = QStringLiteral("未重新报数（已记录：此次补抽操作员可预知），按空格键开始抽奖");
inline const QString WaitingForFileStatus = QStringLiteral("数据文件正被其他程序使用，请稍候…");
inline const QString FileHeldStatus = QStringLiteral("数据文件被其他程序占用，请关闭其他程序后按空格键重试");
// How long a press waits for another program's lock, trying again now and then, before it gives up.
inline constexpr int PressWaitForFileMs = 30000;

// The question before 结束并公开: from the menu, or offered once every tier is drawn; revealed: the secret went
// public with the hall's numbers already.
[[nodiscard]] QString CloseQuestionText(bool allDrawn, bool revealed);

// The status line when the names of a roll could not be read: the stage stays ready, and the next press
// reads them again.
[[nodiscard]] QString PoolReadFailedStatus(const QString& engineReason);

// The box of a round the database refused to store, with the engine's reason.
[[nodiscard]] QString RoundFailedText(const QString& reason);

// The report of a tier skipped for its figures.
[[nodiscard]] QString InvalidTierText(const QString& title, const QString& value);

// The status line when no tier can be drawn although some have places: their figures are unusable.
[[nodiscard]] QString UndrawnTiersStatus(const QStringList& titles);

// The prize draw: tiers in Sort order, drawn in rounds of PerNum until AllNum participants hold each.
// Driven by the space key, the roll timer and a few menu items; it reads every figure anew from the
// database whenever it loads the current tier and again when a roll starts, and stores each round the
// moment it stops, all of it or none.
class DrawSession
{
public:
    // Every tick's key comes from the system's cryptographic generator.
    explicit DrawSession(IDrawView& view);
    // Keys that repeat from run to run (SHA-256 of the seed and a counter), for tests that must repeat.
    DrawSession(IDrawView& view, std::uint64_t seed);

    void OnSpaceKey();
    // A press that found the file held by another program (the stage said "请稍候") is tried again: the
    // view calls this a moment after RetryPressSoon. Nothing when no press waits.
    void RetryPress();
    [[nodiscard]] bool PressWaitingForFile() const noexcept { return m_waitingForFile.isValid(); }
    // Reads the current tier and shows it (or the end of the draw, with its question).
    void LoadCurrentPrize();
    // Reads the roll's candidates now, on this thread.
    void LoadPool();
    // Whether the next roll's candidates are still being read ahead.
    [[nodiscard]] bool PoolPreparing() const noexcept { return m_preparer.Reading(); }
    // Shows the pool's size in the scope's line once the names read ahead are in (called now and then while
    // a tier waits for the press).
    void RefreshScopeCount();
    void RollTick();
    void OnTrackEnded();
    void OnListingMouseUp();
    void OnListingMouseLeave();

    // The menu items: dropped while an operation is under way (a tick drawing, a load, a commit).
    void MenuLoadCurrentPrize();
    // Whether a winner may give up the prize now: no roll runs and no operation is under way. (After the
    // results are left the state is Rolling with nothing rolling: a forfeit is welcome then.)
    [[nodiscard]] bool ForfeitAllowed() const noexcept { return FreeForCommand() && !m_rollRunning; }
    // A winner gave up the prize: the tier that now has a free place is loaded at once.
    void AfterForfeit();
    // Whether anyone may hold a prize, as far as the session knows without asking the database: what it
    // stored or cleared itself, and what it last read. True while it does not know.
    [[nodiscard]] bool MayHaveWinners() const noexcept { return m_anyWinner.value_or(true); }
    // Another window changed the winners: reads again whether anyone holds a prize. A failure leaves it
    // unknown and is not shown (the window that made the change reports its own).
    void RereadWinners() noexcept;
    void MenuRestartDraw();
    void MenuLeaveResults();
    // 结束并公开 (公开种子模式): after the operator confirms, the record's close entry makes the machine's
    // secret public, the stage shows its first digits and the record's head, and no round is drawn after it.
    void MenuCloseAndReveal();
    // Backspace or 中止本轮 while names roll: the names go and nothing is stored; the next press draws the
    // same round again. False when no roll was running (or an operation was under way).
    bool CancelRoll();
    // The tier the draw comes to once the current one is full: the first other tier in draw order that has
    // places and usable figures; empty when there is none. Reads the database.
    [[nodiscard]] QString FollowingTierTitle() const;
    // Whether names are rolling now (a roll started and not yet stopped or cancelled).
    [[nodiscard]] bool RollRunning() const noexcept { return m_rollRunning; }

    void SetNotAllowRepeat(bool notAllowRepeat) { m_notAllowRepeat = notAllowRepeat; }
    // A stop pressed sooner than this after the roll started is ignored (stray typing reaching the stage
    // must not store a round nobody saw); 0 lets every stop through.
    void SetMinimumRollTime(int milliseconds) { m_minimumRollMs = milliseconds; }
    // After a stored round the hall is given this long to see its winners: a press sooner than that (a
    // double press at the stop) is ignored. 0 lets every press through.
    void SetRevealTime(int milliseconds) { m_revealMs = milliseconds; }

    [[nodiscard]] DrawState State() const noexcept { return m_state; }
    [[nodiscard]] const QString& PrizeSort() const noexcept { return m_prizeSort; }
    [[nodiscard]] const QString& PrizeId() const noexcept { return m_prizeId; }
    [[nodiscard]] const QString& Title() const noexcept { return m_title; }
    [[nodiscard]] const QString& PrizeTitle() const noexcept { return m_prizeTitle; }
    [[nodiscard]] qint32 AllNum() const noexcept { return m_allNum; }
    [[nodiscard]] qint32 HadNum() const noexcept { return m_hadNum; }
    [[nodiscard]] qint32 Remaining() const noexcept { return m_remaining; }
    [[nodiscard]] qint32 PerNum() const noexcept { return m_perNum; }
    [[nodiscard]] qint32 RoundCount() const noexcept { return m_roundCount; }
    [[nodiscard]] qint32 TotalRounds() const noexcept { return m_totalRounds; }
    [[nodiscard]] qint32 CurrentRound() const noexcept { return m_currentRound; }
    // The candidates of the running roll, in pool order.
    [[nodiscard]] QStringList Pool() const { return m_pool.Names(); }
    [[nodiscard]] const QStringList& RoundSet() const noexcept { return m_roundSet; }
    [[nodiscard]] const QList<qint64>& RoundSetIds() const noexcept { return m_roundSetIds; }
    // The key of the set on screen, and that set's numbers in the sealed list.
    [[nodiscard]] const QByteArray& RoundKey() const noexcept { return m_roundKey; }
    [[nodiscard]] const QList<qint64>& RoundSetSerialNos() const noexcept { return m_roundSetSerials; }
    [[nodiscard]] bool NotAllowRepeat() const noexcept { return m_notAllowRepeat; }

private:
    class BusyScope;

    // Runs a press's reading step without waiting for another program's lock: held, the stage says so and
    // the press is tried again in a moment, for up to PressWaitForFileMs.
    void RunPress(const std::function<void()>& press);

    // The raw steps: reached only through the space key and the menu items, which keep the re-entry guard.
    void StartRoll();
    void StopRoll();
    // Stores the round's winners; false when nothing was stored (the operator was told why).
    bool CommitRound(const QList<qint64>& participantIds, const QList<qint64>& serials, const QStringList& names);
    void ShowResults();
    void RestartDraw();
    void LeaveResults();

    // A row of vb_Prize_HadNum with usable figures.
    struct Tier
    {
        QString id;
        QString title;
        QString prizeTitle;
        QString picName;
        qint32 allNum = 0;
        qint32 hadNum = 0;
        qint32 perNum = 0;
        Groups::Scope scope;
    };

    // Starts reading the next roll's candidates ahead, under the repeat rule the settings hold now.
    void PreparePool();
    // Whether the tier's scope or the groups kept out of every tier leave anyone out.
    [[nodiscard]] bool Scoped() const;
    // The scope's line under the panel, with the pool's size once it is known.
    void ShowScopeLine();
    // The pool's read under the tier's rule.
    [[nodiscard]] PoolRule Rule() const { return {m_notAllowRepeat, m_scope, m_excluded}; }
    // The roll's candidates: those read ahead when they are still what the database holds, else read now;
    // returns the names the stage measures.
    [[nodiscard]] QStringList TakePool();
    [[nodiscard]] static QString SelectedTierSql(const QString& prizeSort);
    // What writing the roll's entry came to.
    enum class RollRecorded : std::uint8_t
    {
        Written,
        WrittenReadAgain, // the list was sealed or changed just now: the pool read before is out of date
        NoticeFirst,      // 公开种子: sealed just now; the 公示 page comes before the hall's numbers
        NeedsHall,        // 公开种子: no numbers from the hall yet
        NeedsFreshNumber, // 公开种子: a forfeit or change since the last numbers
        Closed,           // 公开种子: the secret is public, nothing more is drawn
    };
    // Writes the roll's entry into the record, sealing the list first or taking in what changed since the
    // last entry. In 公开种子模式 the round's key comes from the seed, and no roll is written while the hall's
    // numbers are missing or the draw was closed.
    [[nodiscard]] RollRecorded RecordRoll();
    // Asks for the hall's numbers (or a fresh one) and records them; the stage shows them large.
    void TakeHallNumbers(bool fresh);
    // Shows select(pool, key, k) as the round's set.
    void DrawSet(const QByteArray& key);
    // Records the close (after the operator confirms, when ask) and shows the secret and the head.
    void CloseAndReveal(bool ask);
    // The record's state when the list was sealed in 公开种子模式 and the draw is not closed yet. Raises
    // DatabaseError.
    [[nodiscard]] static std::optional<PublicSeed::State> OpenPublicSeed();
    // A write the operator waited for (the numbers typed): another program's lock is waited out for a while
    // instead of the numbers being dropped.
    void WriteThroughLock(const std::function<void()>& write);
    // The corner's fingerprint, as the record has it now; nothing when it cannot be read.
    void ShowFingerprint() noexcept;
    // The first tier in draw order that has places; tiers whose figures are unusable are skipped and
    // their reports added to invalid.
    // LoadCurrentPrize; after a stored round the stopped tier's panel stays and the end's question waits for
    // the next press.
    void LoadTier(bool afterStop);
    // invalidTitles, when given, receives the titles of the skipped tiers.
    [[nodiscard]] std::optional<Tier> ReadCurrentTier(QStringList& invalid, QStringList* invalidTitles = nullptr);
    // The tier's figures become the session's (state Ready); ShowTier also shows it on the stage.
    void TakeTier(const Tier& tier);
    void ShowTier(const Tier& tier);
    [[nodiscard]] bool FreeForCommand() const noexcept { return !m_busy && !m_inTick; }
    // Whether the winners of the last stored round are still within their reveal time.
    [[nodiscard]] bool InReveal() const;

    IDrawView& m_view;

    DrawState m_state = DrawState::Idle;
    QString m_prizeSort;
    QString m_prizeId;
    QString m_title;
    QString m_prizeTitle;
    qint32 m_allNum = 0;
    qint32 m_hadNum = 0;
    qint32 m_remaining = 0;
    qint32 m_perNum = 0;
    qint32 m_roundCount = 0;
    qint32 m_totalRounds = 0;
    qint32 m_currentRound = 0;
    CandidatePool m_pool; // with each name's participant row: winners are stored by row
    QStringList m_roundSet;
    QList<qint64> m_roundSetIds;
    bool m_notAllowRepeat = true;
    Groups::Scope m_scope;                 // the tier's, as read with it
    QStringList m_excluded;                // the groups kept out of every tier, as read at the roll
    std::optional<qsizetype> m_scopeCount; // the pool's size shown under the panel, once known
    std::optional<bool> m_anyWinner;
    // The next tier's panel, shown when its roll starts (the stopped round's panel stays until then).
    struct PendingPanel
    {
        QString title;
        QString prizeTitle;
        QString picName;
    };
    std::optional<PendingPanel> m_pendingPanel; // unknown until read or until the session changes the winners

    PoolPreparer m_preparer;
    std::function<QByteArray()> m_newKey; // a fresh key for every tick
    QByteArray m_roundKey;                // the key of the set on screen
    QByteArray m_seedKey;                 // 公开种子: the rolling round's key, which its stop reveals
    QList<qint64> m_roundSetSerials;
    int m_rollTier = 0;                  // the rolling tier's number in the sealed list's draw order
    int m_rollRound = 0;                 // and the round's number of that tier in the record
    DrawRecord::Settings m_rollSettings; // the settings the roll's entry was written under
    bool m_rollRunning = false;          // from a roll's start to its stop
    QElapsedTimer m_rollClock;           // since the roll started
    int m_minimumRollMs = 0;
    QElapsedTimer m_sinceReveal;    // since the last stored round was shown as won
    QElapsedTimer m_waitingForFile; // since a press first found the file held; invalid when none waits
    int m_revealMs = 0;
    bool m_busy = false;   // a re-entrant space press or menu choice is dropped
    bool m_inTick = false; // a tick is drawing its set
    bool m_spaceDuringTick = false;
};

// The status line of a round just stored, until the next press: hadNum counts its winners already.
[[nodiscard]] QString RoundDrawnStatusText(const QString& title, qint32 winners, qint32 round, qint32 totalRounds,
                                           qint32 hadNum, qint32 allNum);

// The status line of a loaded tier.
[[nodiscard]] QString TierStatusText(const QString& title, qint32 roundCount, qint32 currentRound, qint32 totalRounds,
                                     qint32 hadNum, qint32 allNum);
