#include "draw/DrawSession.h"

#include "app/ExeFolder.h"
#include "app/FileFailure.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/PoolPreparer.h"
#include "draw/ResultsText.h"
#include "draw/Selection.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

// Marks an operation that lets pending events run; space presses and menu choices that arrive
// meanwhile are dropped, and roll ticks skip, so nothing acts on half-loaded or half-committed data.
class DrawSession::BusyScope
{
public:
    explicit BusyScope(DrawSession& session) : m_session(session), m_was(session.m_busy) { session.m_busy = true; }
    ~BusyScope() { m_session.m_busy = m_was; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    DrawSession& m_session;
    bool m_was;
};

QString TierStatusText(const QString& title, qint32 roundCount, qint32 currentRound, qint32 totalRounds, qint32 hadNum,
                       qint32 allNum)
{
    return QStringLiteral("准备抽取 ") + title + QStringLiteral("，") + QStringLiteral("本轮抽取 ") +
           QString::number(roundCount) + QStringLiteral(" 名") + QStringLiteral("（第") +
           QString::number(currentRound) + QStringLiteral("轮 / 总") + QString::number(totalRounds) +
           QStringLiteral("轮，") + QStringLiteral("已抽") + QString::number(hadNum) + QStringLiteral("名 / 共 ") +
           QString::number(allNum) + QStringLiteral("名）");
}

QString RoundDrawnStatusText(const QString& title, qint32 winners, qint32 round, qint32 totalRounds, qint32 hadNum,
                             qint32 allNum)
{
    return title + QStringLiteral(" 第") + QString::number(round) + QStringLiteral("轮 / 总") +
           QString::number(totalRounds) + QStringLiteral("轮 中奖 ") + QString::number(winners) +
           QStringLiteral(" 名（已抽") + QString::number(hadNum) + QStringLiteral("名 / 共 ") +
           QString::number(allNum) + QStringLiteral("名）");
}

DrawSession::DrawSession(IDrawView& view) : m_view(view), m_newKey(&DrawSelection::NewKey) {}

DrawSession::DrawSession(IDrawView& view, std::uint64_t seed) : m_view(view)
{
    m_newKey = [seed, counter = quint64{0}]() mutable {
        char input[16];
        qToBigEndian(seed, input);
        qToBigEndian(counter++, input + 8);
        return QCryptographicHash::hash(QByteArrayView(input, sizeof input), QCryptographicHash::Sha256);
    };
}

void DrawSession::OnSpaceKey()
{
    if (m_inTick) {
        // The set on screen is the one that gets committed: wait until this tick has drawn it.
        m_spaceDuringTick = true;
        return;
    }
    if (m_busy)
        return;
    BusyScope busy(*this);
    switch (m_state) {
    case DrawState::Ready:
        if (InReveal())
            break; // the hall is still reading the winners just stored
        RunPress([this] { StartRoll(); });
        break;
    case DrawState::Rolling:
        if (m_rollRunning && m_minimumRollMs > 0 && m_rollClock.isValid() && m_rollClock.elapsed() < m_minimumRollMs)
            break; // too soon to be a stop anyone meant: the roll goes on
        StopRoll();
        break;
    case DrawState::Results:
        m_view.StopRollTimer();
        if (AskYesNo(QStringLiteral("已经抽奖完毕，是否显示抽奖结果？")))
            ShowResults();
        break;
    case DrawState::Idle:
    case DrawState::AllDrawn:
        if (InReveal())
            break;
        RunPress([this] { LoadCurrentPrize(); });
        break;
    }
}

void DrawSession::RunPress(const std::function<void()>& press)
{
    try {
        const NoLockWait quick;
        press();
        m_waitingForFile.invalidate();
    } catch (const DatabaseError& e) {
        if (!LockedNow(e)) {
            m_waitingForFile.invalidate();
            throw;
        }
        if (!m_waitingForFile.isValid())
            m_waitingForFile.start();
        if (m_waitingForFile.elapsed() >= PressWaitForFileMs) {
            m_waitingForFile.invalidate();
            m_view.SetStatusText(FileHeldStatus);
            throw;
        }
        m_view.SetStatusText(WaitingForFileStatus);
        m_view.RetryPressSoon();
    }
}

void DrawSession::RetryPress()
{
    if (!m_waitingForFile.isValid() || m_busy || m_inTick)
        return;
    if (m_state == DrawState::Rolling || m_state == DrawState::Results) {
        m_waitingForFile.invalidate(); // the draw moved on by other means
        return;
    }
    OnSpaceKey();
}

bool DrawSession::InReveal() const
{
    return m_revealMs > 0 && m_sinceReveal.isValid() && m_sinceReveal.elapsed() < m_revealMs;
}

QString RoundFailedText(const QString& reason)
{
    return QStringLiteral("本轮抽奖结果没有保存：") + FileFailureText(reason) +
           QStringLiteral("\n\n选择“重试”再次保存；选择“放弃本轮”不保存本轮结果，名单放回抽奖池。");
}

QString PoolReadFailedStatus(const QString& engineReason)
{
    return QStringLiteral("名单读取失败：") + DatabaseFailureReason(engineReason) + QStringLiteral("。按空格键重试");
}

QString InvalidTierText(const QString& title, const QString& value)
{
    return QStringLiteral("奖项“") + title + QStringLiteral("”的名额无效：") + value;
}

QString ScopeLine(const Groups::Scope& scope, std::optional<qsizetype> count)
{
    QString line = QStringLiteral("参与范围：") + scope.StageDisplay();
    if (count)
        line += QStringLiteral("（%1 人）").arg(QLocale(QLocale::English).toString(static_cast<qint64>(*count)));
    return line;
}

QString UndrawnTiersStatus(const QStringList& titles)
{
    return QStringLiteral("其余奖项的名额设置有误，未能抽取：") + titles.join(QStringLiteral("、"));
}

QString DrawSession::SelectedTierSql(const QString& prizeSort)
{
    // Every tier with places, not only the first: one whose figures are unusable is skipped for the next.
    return SqlLines({QStringLiteral(" select *, ifnull(cast(AllNum as text), '') as AllNumText, "
                                    "ifnull(cast(PerNum as text), '') as PerNumText, "
                                    "(select ifnull(Scope, '') from tb_Prize s where s.id = vb_Prize_HadNum.id) "
                                    "as ScopeText "),
                     QStringLiteral(" from vb_Prize_HadNum "), QStringLiteral(" where AllNum > HadNum "),
                     QStringLiteral(" order by Sort ") + prizeSort});
}

QString DrawSession::FollowingTierTitle() const
{
    ResultTable rows = SelectTable(SelectedTierSql(DrawOptions::ReadPrizeSort()), DatabaseFile);
    for (; !rows.Eof(); rows.Next()) {
        if (rows.GetFieldValByName(QStringLiteral("id")) == m_prizeId)
            continue;
        if (TierCount(rows.GetFieldValByName(QStringLiteral("AllNumText"))) &&
            TierCount(rows.GetFieldValByName(QStringLiteral("PerNumText"))))
            return rows.GetFieldValByName(QStringLiteral("Title"));
    }
    return QString();
}

std::optional<DrawSession::Tier> DrawSession::ReadCurrentTier(QStringList& invalid, QStringList* invalidTitles)
{
    m_prizeSort = DrawOptions::ReadPrizeSort();
    ResultTable rows = SelectTable(SelectedTierSql(m_prizeSort), DatabaseFile);
    for (; !rows.Eof(); rows.Next()) {
        const QString title = rows.GetFieldValByName(QStringLiteral("Title"));
        const QString allText = rows.GetFieldValByName(QStringLiteral("AllNumText"));
        const QString perText = rows.GetFieldValByName(QStringLiteral("PerNumText"));
        const std::optional<qint32> allNum = TierCount(allText);
        const std::optional<qint32> perNum = TierCount(perText);
        if (!allNum || !perNum) {
            invalid.append(InvalidTierText(title, allNum ? perText : allText));
            if (invalidTitles)
                invalidTitles->append(title);
            continue;
        }
        Tier tier;
        tier.id = rows.GetFieldValByName(QStringLiteral("id"));
        tier.title = title;
        tier.prizeTitle = rows.GetFieldValByName(QStringLiteral("PrizeTitle"));
        tier.picName = rows.GetFieldValByName(QStringLiteral("PicName"));
        tier.allNum = *allNum;
        tier.hadNum = rows.GetFieldValByName(QStringLiteral("HadNum")).toInt(); // a count: always digits
        tier.perNum = *perNum;
        tier.scope = Groups::ParseScope(rows.GetFieldValByName(QStringLiteral("ScopeText")));
        return tier;
    }
    return std::nullopt;
}

void DrawSession::ShowTier(const Tier& tier)
{
    TakeTier(tier);
    ShowFingerprint();
    m_pendingPanel.reset();
    m_view.ShowPrizePanel(m_title, m_prizeTitle, tier.picName);
    m_excluded = DrawOptions::ReadExcludedGroups();
    ShowScopeLine();
    m_view.SetStatusText(TierStatusText(m_title, m_roundCount, m_currentRound, m_totalRounds, m_hadNum, m_allNum));
    m_view.SetTitlesVisible(true);
}

void DrawSession::TakeTier(const Tier& tier)
{
    m_state = DrawState::Ready;
    m_view.SetShowLuckyNameEnabled(false);
    m_prizeId = tier.id;
    m_title = tier.title;
    m_prizeTitle = tier.prizeTitle;
    m_allNum = tier.allNum;
    m_hadNum = tier.hadNum;
    m_perNum = tier.perNum;
    m_remaining = m_allNum - m_hadNum;
    m_roundCount = m_remaining < m_perNum ? m_remaining : m_perNum;
    m_totalRounds = static_cast<qint32>(std::ceil(static_cast<double>(m_allNum) / m_perNum));
    m_currentRound = static_cast<qint32>(std::trunc(static_cast<double>(m_hadNum) / m_perNum + 1));
    m_scope = tier.scope;
    m_scopeCount.reset();
}

void DrawSession::LoadCurrentPrize()
{
    LoadTier(false);
}

void DrawSession::LoadTier(bool afterStop)
{
    BusyScope busy(*this);
    m_rollRunning = false; // whatever ran, the stage now shows a tier or the end
    QStringList invalid;
    QStringList undrawn;
    const std::optional<Tier> tier = ReadCurrentTier(invalid, &undrawn);
    if (tier) {
        if (afterStop) {
            // The winners just stored stay beside their own tier's panel and their round's status line
            // until the next press, which rolls the tier read here.
            TakeTier(*tier);
            m_pendingPanel = PendingPanel{m_title, m_prizeTitle, tier->picName};
        } else {
            ShowTier(*tier);
        }
        // The next roll's names are read while the stage waits for the press.
        PreparePool();
        if (!invalid.isEmpty())
            ShowError(invalid.join(u'\n'));
        return;
    }
    m_state = DrawState::AllDrawn;
    m_view.SetShowLuckyNameEnabled(true);
    m_roundCount = 0;
    if (afterStop && undrawn.isEmpty()) {
        // The last round: its winners stay on the stage with their tier and status line; the question
        // comes with the next press, not over them.
        return;
    }
    m_pendingPanel.reset();
    m_view.ClearPrizePanel();
    if (!undrawn.isEmpty()) {
        // Places are left, but only in tiers whose figures cannot be drawn: the draw is not over, and the
        // stage says so instead of calling every tier drawn.
        m_view.SetStatusText(UndrawnTiersStatus(undrawn));
        ShowError(invalid.join(u'\n'));
        return;
    }
    // A new program has no tier at all: nothing was drawn, and nothing is asked.
    if (SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile).FieldAsInteger(0) == 0) {
        m_state = DrawState::Idle;
        // The item stays: it reads the tiers again, as the operator may after setting one.
        m_view.SetShowLuckyNameEnabled(true);
        m_view.SetStatusText(NoTiersStatus);
        return;
    }
    m_view.SetStatusText(AllDrawnStatus);
    // 公开种子: the end of the draw is the moment to make the secret public; the results follow at the next press.
    if (const std::optional<PublicSeed::State> open = OpenPublicSeed();
        open && AskYesNo(CloseQuestionText(true, open->revealed))) {
        CloseAndReveal(false);
        return;
    }
    if (AskYesNo(QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"))) {
        m_state = DrawState::Results;
        ShowResults();
    }
}

void DrawSession::StartRoll()
{
    BusyScope busy(*this);
    // Nothing drawn could be stored: no roll starts, and the stage says why.
    if (DataReadOnly()) {
        m_view.SetStatusText(ReadOnlyDrawStatus);
        return;
    }
    // The tier the status line announces takes the prize panel now (the stopped round's stayed till here).
    if (m_pendingPanel) {
        m_view.ShowPrizePanel(m_pendingPanel->title, m_pendingPanel->prizeTitle, m_pendingPanel->picName);
        m_pendingPanel.reset();
    }
    m_excluded = DrawOptions::ReadExcludedGroups();
    // The prize list may have changed the repeat rule or the tiers since the tier was shown. Both are read
    // again; a tier that is gone, full or no longer first is shown as it is now instead of being drawn.
    m_notAllowRepeat = DrawOptions::ReadNotAllowRepeat();
    QStringList invalid;
    const std::optional<Tier> tier = ReadCurrentTier(invalid);
    if (!tier || tier->id != m_prizeId) {
        LoadCurrentPrize();
        return;
    }
    // The same tier, its figures as they are now; the prize panel already shows it.
    TakeTier(*tier);
    QStringList widestNames;
    RollRecorded recorded = RollRecorded::Written;
    try {
        widestNames = TakePool();
        m_scopeCount = m_pool.Size();
        ShowScopeLine();
        // A scope that holds fewer people than the places left cannot be drawn: the operator changes the
        // scope or the places first. (Without scopes, a short list draws whom it has, as it always did.)
        if (Scoped() && m_pool.Size() < m_remaining) {
            m_view.SetStatusText(
                QStringLiteral("本奖项参与范围只有 %1 人，名额 %2").arg(m_pool.Size()).arg(m_remaining));
            return;
        }
        // The roll goes into the record before any name shows; a list sealed or changed just now is read again.
        recorded = RecordRoll();
        if (recorded == RollRecorded::WrittenReadAgain) {
            LoadPool();
            widestNames = m_pool.WidestNames(WidestNamesMeasured);
        }
    } catch (const DatabaseError& e) {
        // Nothing rolls: the stage stays ready and says what failed; the box follows.
        m_view.SetStatusText(PoolReadFailedStatus(e.Reason()));
        throw;
    }
    switch (recorded) {
    case RollRecorded::Written:
    case RollRecorded::WrittenReadAgain:
        break;
    case RollRecorded::NoticeFirst:
        m_view.ShowNotice();
        m_view.SetStatusText(HallAfterNoticeStatus);
        PreparePool(); // the names as sealed, ready for the roll after the hall's numbers
        return;
    case RollRecorded::NeedsHall:
    case RollRecorded::NeedsFreshNumber:
        TakeHallNumbers(recorded == RollRecorded::NeedsFreshNumber);
        PreparePool();
        return;
    case RollRecorded::Closed:
        m_view.SetStatusText(PublicSeed::ClosedStatus);
        return;
    }
    QString status = TierStatusText(m_title, m_roundCount, m_currentRound, m_totalRounds, m_hadNum, m_allNum);
    if (const qsizetype at = status.indexOf(QStringLiteral("准备")); at >= 0)
        status.replace(at, 2, QStringLiteral("正在"));
    // In 公开种子模式 the names that roll are a show: the stop reveals the winners the seed gives.
    m_view.SetStatusText(m_seedKey.isEmpty() ? status : PublicSeed::RollingStatus);
    m_state = DrawState::Rolling;
    // The names of an earlier roll were committed when it stopped; a stop before this roll's first
    // tick must not commit them again under this tier.
    m_roundSet.clear();
    m_roundSetIds.clear();
    m_view.PlayCue(DrawCue::Roll);
    m_rollRunning = true;
    m_rollClock.start();
    m_view.PrepareRound(static_cast<int>(std::min<qsizetype>(m_roundCount, m_pool.Size())), widestNames);
    m_view.StartRollTimer();
}

void DrawSession::LoadPool()
{
    BusyScope busy(*this);
    // A million participants fit in a few hundred milliseconds. Pending events run once the statement is
    // done, so no other window's statement can wait on this read.
    m_pool = ReadCandidatePool(Rule());
    ProcessPendingEvents();
}

bool DrawSession::Scoped() const
{
    return m_scope.kind != Groups::Scope::Kind::All || !m_excluded.isEmpty();
}

void DrawSession::ShowScopeLine()
{
    // An event that keeps nobody out shows its tiers as it always did.
    m_view.ShowScope(Scoped() ? ScopeLine(m_scope, m_scopeCount) : QString());
}

void DrawSession::RefreshScopeCount()
{
    if (m_scopeCount || m_rollRunning || m_state != DrawState::Ready || m_pendingPanel)
        return;
    // Only a read of this tier's scope, begun after the tier was shown, counts its pool.
    if (const std::optional<qsizetype> read = m_preparer.ReadSize(m_scope, m_excluded)) {
        m_scopeCount = read;
        ShowScopeLine();
    }
}

void DrawSession::PreparePool()
{
    m_preparer.Start({DrawOptions::ReadNotAllowRepeat(), m_scope, m_excluded});
}

QStringList DrawSession::TakePool()
{
    if (m_preparer.Reading()) {
        // The press is answered at once, while the last of the names arrive.
        m_view.SetStatusText(PreparingPoolStatus);
        ProcessPendingEvents();
    }
    if (std::optional<PreparedPool> prepared = m_preparer.Take(Rule())) {
        m_pool = std::move(prepared->pool);
        return std::move(prepared->widestNames);
    }
    // Read ahead under another rule, or something changed since: read as it is now.
    LoadPool();
    return m_pool.WidestNames(WidestNamesMeasured);
}

DrawSession::RollRecorded DrawSession::RecordRoll()
{
    RollRecorded recorded = RollRecorded::Written;
    const qint64 prize = m_prizeId.toLongLong();
    m_seedKey.clear();
    // The settings the roll's entry is written under are the ones its round's entry is checked against.
    m_rollSettings = DrawRecord::ReadSettings();
    DrawRecord::WithRecord(m_rollSettings, [&](DrawRecord::RecordBook& book) {
        const bool sealing = !book.Sealed();
        if (sealing || book.Pending())
            recorded = RollRecorded::WrittenReadAgain;
        book.Update(true);
        m_rollTier = book.TierNumber(prize);
        m_rollRound = book.NextRound(m_rollTier);
        // The seal and any change are kept; the roll waits for what the mode needs first.
        const PublicSeed::State seed = PublicSeed::Read(book.Db());
        if (seed.publicMode) {
            if (seed.closed)
                recorded = RollRecorded::Closed;
            else if (!seed.seed)
                recorded = sealing ? RollRecorded::NoticeFirst : RollRecorded::NeedsHall;
            else if (!seed.staleAfter.isEmpty())
                recorded = RollRecorded::NeedsFreshNumber;
            else
                m_seedKey = PublicSeed::RoundKey(*seed.seed, m_rollTier, m_rollRound);
            if (m_seedKey.isEmpty())
                return;
        }
        (void)book.Append(DrawRecord::Entry(QStringLiteral("roll"))
                              .Add("tier", m_rollTier)
                              .Add("tier_title", m_title)
                              .Add("round", m_rollRound),
                          m_rollTier);
    });
    ShowFingerprint();
    return recorded;
}

void DrawSession::TakeHallNumbers(bool fresh)
{
    m_view.SetStatusText(fresh ? PublicSeed::FreshNumberPrompt : HallNumbersStatus);
    const DrawRecord::Settings settings = DrawRecord::ReadSettings();
    // The ask goes on the record before the box opens: asking again after cards were seen shows.
    QByteArray asked;
    DrawRecord::WithRecord(settings,
                           [&](DrawRecord::RecordBook& book) { asked = PublicSeed::AppendAsked(book, fresh); });
    const std::optional<HallAnswer> answer = m_view.AskHallNumbers(fresh);
    if (!answer || (answer->cards.isEmpty() && !(fresh && answer->skip))) {
        m_view.SetStatusText(fresh ? PublicSeed::FreshNumberPrompt : HallNumbersStatus);
        return;
    }
    const bool skip = fresh && answer->skip;
    const bool reveal = settings.revealAtSeed && !fresh;
    QByteArray secret;
    bool changed = false;
    WriteThroughLock([&] {
        DrawRecord::WithRecord(settings, [&](DrawRecord::RecordBook& book) {
            // A change while the box was open: the numbers are refused, and the next press asks anew.
            changed = skip ? !PublicSeed::AppendSkip(book, asked)
                           : !PublicSeed::AppendSeed(book, answer->cards, reveal, asked);
            if (!changed && reveal)
                secret = PublicSeed::StoredSecret(book.Db()).value_or(QByteArray());
        });
    });
    if (changed) {
        m_view.SetStatusText(fresh ? PublicSeed::FreshNumberPrompt : HallNumbersStatus);
        ShowError(PublicSeed::ChangedWhileAskedText);
        return;
    }
    ShowFingerprint();
    if (skip) {
        m_view.SetStatusText(SkippedStatus);
        return;
    }
    // The hall sees its numbers, large, before the names roll.
    QString shown = QStringLiteral("现场数字\n") + PublicSeed::StageNumbers(PublicSeed::HallString(answer->cards));
    if (!secret.isEmpty())
        shown += QStringLiteral("\n机器秘密 ") + PublicSeed::ShortHex(secret) + QStringLiteral(" …");
    m_view.ShowHallNumbers(shown);
    m_view.SetStatusText(HallTakenStatus);
}

void DrawSession::WriteThroughLock(const std::function<void()>& write)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            write();
            return;
        } catch (const DatabaseError& e) {
            if (!LockedNow(e) || waited.elapsed() >= PressWaitForFileMs)
                throw;
            m_view.SetStatusText(WaitingForFileStatus);
            ProcessPendingEvents();
            QThread::msleep(100);
        }
    }
}

std::optional<PublicSeed::State> DrawSession::OpenPublicSeed()
{
    ProgramDatabase db;
    PublicSeed::State state = PublicSeed::Read(db);
    if (!state.publicMode || state.closed)
        return std::nullopt;
    return state;
}

QString CloseQuestionText(bool allDrawn, bool revealed)
{
    const QString ask = allDrawn ? QStringLiteral("所有奖项已经抽取完毕。") : QString();
    if (revealed)
        return ask + QStringLiteral("现在结束抽奖吗？\n机器秘密已经公开；结束之后本次活动不能再抽奖。");
    return ask + QStringLiteral("现在结束抽奖并公开机器秘密吗？\n公开之后任何人都能复算每一位中奖者，"
                                "本次活动不能再抽奖。");
}

void DrawSession::MenuCloseAndReveal()
{
    if (FreeForCommand() && !m_rollRunning)
        CloseAndReveal(true);
}

void DrawSession::CloseAndReveal(bool ask)
{
    BusyScope busy(*this);
    PublicSeed::State state;
    {
        ProgramDatabase db;
        state = PublicSeed::Read(db);
    }
    if (!state.publicMode) {
        ShowInfo(QStringLiteral("只有以公开种子模式封存的名单才需要结束并公开。"));
        return;
    }
    if (!state.closed) {
        if (ask && !AskYesNoDefaultNo(CloseQuestionText(false, state.revealed)))
            return;
        DrawRecord::WithRecord([](DrawRecord::RecordBook& book) { PublicSeed::AppendClose(book); });
    }
    m_view.StopRollTimer();
    m_view.ShowPrompt(QStringLiteral("抽奖结束\n机器秘密 ") + PublicSeed::ShortHex(state.secret) +
                      QStringLiteral(" …"));
    m_view.ShowRecordMark(DrawRecord::HeadMark());
    m_view.SetStatusText(PublicSeed::ClosedStatus);
}

void DrawSession::ShowFingerprint() noexcept
{
    try {
        m_view.ShowFingerprint(DrawRecord::CurrentShortFingerprint());
    } catch (const std::exception&) {
        // The corner keeps what it showed; the next stored round or press tries again.
    }
}

void DrawSession::RollTick()
{
    // Ticks never overlap, and none changes the set while the session loads or commits.
    if (m_inTick || m_busy)
        return;
    m_inTick = true;
    struct TickEnd
    {
        DrawSession& s;
        ~TickEnd() { s.m_inTick = false; }
    } tickEnd{*this};

    m_roundSet.clear();
    m_roundSetIds.clear();
    if (m_pool.IsEmpty()) {
        m_view.StopRollTimer();
        m_view.SetStatusText(NoCandidatesStatus); // a roll with nothing on screen says why
    } else {
        if (m_pool.Size() < m_roundCount)
            m_roundCount = static_cast<qint32>(m_pool.Size());
        // One fresh key a tick; the set on screen is exactly select(pool, key, k) over the pool's numbers.
        DrawSet(m_newKey());
    }

    if (m_spaceDuringTick) {
        m_spaceDuringTick = false;
        m_inTick = false;
        OnSpaceKey();
    }
}

void DrawSession::DrawSet(const QByteArray& key)
{
    m_roundSet.clear();
    m_roundSetIds.clear();
    m_roundSetSerials.clear();
    m_roundKey = key;
    QString text;
    const std::vector<quint64> slots =
        DrawSelection::SelectSlots(static_cast<quint64>(m_pool.Size()), m_roundKey, m_roundCount);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A large round lets the window breathe now and then; every name would cost the stage a frame.
        if (i % 64 == 63)
            ProcessPendingEvents();
        const auto at = static_cast<qsizetype>(slots[i]);
        QString name = m_pool.Name(at);
        text += StageText(name) + QStringLiteral("\r\n");
        m_roundSet.append(std::move(name));
        m_roundSetIds.append(m_pool.Id(at));
        m_roundSetSerials.append(m_pool.SerialNo(at));
    }
    m_view.ShowRoundSet(text);
}

void DrawSession::StopRoll()
{
    BusyScope busy(*this);
    m_state = DrawState::Ready;
    m_rollRunning = false;
    m_view.PlayCue(DrawCue::Stop);
    m_view.StopRollTimer();
    // 公开种子: whatever rolled, the winners are the seed's.
    if (const QByteArray seedKey = std::exchange(m_seedKey, QByteArray()); !seedKey.isEmpty() && !m_pool.IsEmpty()) {
        m_roundCount = static_cast<qint32>(std::min<qsizetype>(m_roundCount, m_pool.Size()));
        DrawSet(seedKey);
    }
    const QStringList names = std::exchange(m_roundSet, QStringList());
    const QList<qint64> winners = std::exchange(m_roundSetIds, QList<qint64>());
    const QList<qint64> serials = std::exchange(m_roundSetSerials, QList<qint64>());
    if (!winners.isEmpty()) {
        ProcessPendingEvents(); // the stop is seen and heard before the round is stored
        if (!CommitRound(winners, serials, names))
            return;
        m_view.RevealWinners();
        m_sinceReveal.start();
        const auto drawn = static_cast<qint32>(winners.size());
        m_view.SetStatusText(
            RoundDrawnStatusText(m_title, drawn, m_currentRound, m_totalRounds, m_hadNum + drawn, m_allNum));
        LoadTier(true);
        return;
    }
    LoadCurrentPrize();
}

bool DrawSession::CommitRound(const QList<qint64>& participantIds, const QList<qint64>& serials,
                              const QStringList& names)
{
    const qint64 prize = m_prizeId.toLongLong();
    std::vector<std::pair<qint64, QString>> winners;
    for (qsizetype i = 0; i < serials.size(); ++i)
        winners.emplace_back(serials[i], StageText(names.value(i)));
    DrawRecord::Appended entry;
    // The round's entry is stored with its winners, or neither: a change to the list or the tiers since the
    // roll's entry (by another program: this one's windows are closed while names roll) leaves the round
    // unstored, as a participant taken meanwhile does.
    const auto recordRound = [&](DatabaseConnection& db) {
        DrawRecord::RecordBook book(db, m_rollSettings);
        if (!book.Sealed() || book.Pending())
            return false;
        entry = book.Append(DrawRecord::Entry(QStringLiteral("round"))
                                .Add("tier", m_rollTier)
                                .Add("tier_title", m_title)
                                .Add("round", m_rollRound)
                                .Add("pool_size", static_cast<qint64>(m_pool.Size()))
                                .Add("pool_sha256", QString::fromLatin1(m_pool.Sha256Hex()))
                                .Add("k", static_cast<qint64>(winners.size()))
                                .Add("key", QString::fromLatin1(m_roundKey.toHex()))
                                .AddJson("winners", DrawRecord::NumberedNames(winners)),
                            m_rollTier);
        return true;
    };
    for (;;) {
        const RoundCommit result = CommitRoundWinners(prize, participantIds, m_notAllowRepeat, recordRound);
        switch (result.outcome) {
        case RoundCommit::Outcome::Stored:
            m_anyWinner = true;
            m_view.WinnersChanged();
            m_view.ShowRecordMark(DrawRecord::EntryMark(entry.seq, entry.hash));
            return true;
        case RoundCommit::Outcome::TierChanged:
        case RoundCommit::Outcome::ParticipantsChanged:
            ShowError(result.outcome == RoundCommit::Outcome::TierChanged ? RoundNotStoredText
                                                                          : ParticipantsChangedText);
            m_view.ShowPrompt(DrawPrompt);
            LoadCurrentPrize();
            return false;
        case RoundCommit::Outcome::Failed:
            // The names stay on screen while the operator decides; nothing moves on as if they were stored.
            if (AskErrorChoice(RoundFailedText(result.reason), {RetryCaption, GiveUpCaption}) == 0)
                continue;
            // The stage is sound first: the prompt, and the tier as the session knows it.
            m_view.ShowPrompt(DrawPrompt);
            m_view.SetStatusText(GivenUpStatusPrefix + TierStatusText(m_title, m_roundCount, m_currentRound,
                                                                      m_totalRounds, m_hadNum, m_allNum));
            // Then the tier as it is now; while the other program still holds the file this waits for a
            // later space press, which reads the tier again before it rolls.
            try {
                LoadCurrentPrize();
            } catch (const AppError&) {
                return false;
            }
            if (m_state == DrawState::Ready)
                m_view.SetStatusText(GivenUpStatusPrefix + m_view.StatusText());
            return false;
        }
    }
}

void DrawSession::ShowResults()
{
    BusyScope busy(*this);
    ResultsListing listing = BuildResultsListing(m_view.MainTitleText());
    try {
        listing.recordHead = DrawRecord::HeadMark();
    } catch (const DatabaseError&) {
        // The listing shows without the head: the winners were read, the record could not be.
    }
    m_view.ShowResults(listing);
    m_view.SetTitlesVisible(false);
    m_view.StartScrollTimer();
    m_view.SetReturnBackEnabled(true);
    m_view.PlayCue(DrawCue::Results);
}

void DrawSession::RestartDraw()
{
    BusyScope busy(*this);
    // A stray space or Enter must not take every winner back: No is the answer a key press gives.
    if (!AskYesNoDefaultNo(QStringLiteral("执行此操作将清除所有中奖记录，且不能恢复！是否继续执行？（包括弃奖记录）")))
        return;
    m_view.StopScrollTimer();
    m_view.StopRollTimer();
    m_rollRunning = false;
    m_view.ShowPrompt(DrawPrompt);
    const DrawRecord::Settings settings = DrawRecord::ReadSettings();
    // The record keeps every earlier round; from its restart entry on they are void.
    const auto recordRestart = [&settings](DatabaseConnection& db) {
        DrawRecord::RecordBook book(db, settings);
        if (!book.Sealed())
            return;
        book.ForgetReleased(std::nullopt);
        book.Update(false);
        (void)book.Append(DrawRecord::Entry(QStringLiteral("restart")));
    };
    if (ClearAllWinnersAndForfeits(recordRestart)) {
        m_anyWinner = false;
        m_view.WinnersChanged();
        ShowInfo(QStringLiteral("已经清空全部中奖记录，请重新抽奖！"));
    }
    LoadCurrentPrize();
    m_view.SetStatusVisible(true);
}

void DrawSession::LeaveResults()
{
    BusyScope busy(*this);
    m_state = DrawState::Rolling;
    m_roundSet.clear(); // the next space press stops a roll that drew nothing: it commits nothing
    m_view.StopMusic();
    m_view.StopScrollTimer();
    m_view.StopRollTimer();
    m_view.SetReturnBackEnabled(false);
    m_view.ShowPrompt(DrawPrompt);
    m_view.SetStatusText(AllDrawnStatus); // the results are shown only when every tier is drawn
    m_view.SetTitlesVisible(true);
}

void DrawSession::OnTrackEnded()
{
    if (m_state == DrawState::Rolling)
        m_view.PlayCue(DrawCue::Roll);
    else if (m_state == DrawState::Results)
        m_view.PlayCue(DrawCue::Results);
}

void DrawSession::OnListingMouseUp()
{
    if (m_state == DrawState::Results)
        m_view.StopScrollTimer();
}

void DrawSession::OnListingMouseLeave()
{
    if (m_state == DrawState::Results)
        m_view.StartScrollTimer();
}

void DrawSession::MenuLoadCurrentPrize()
{
    // Not while names roll: the space bar stops a roll, and only it.
    if (FreeForCommand() && !m_rollRunning)
        LoadCurrentPrize();
}

void DrawSession::AfterForfeit()
{
    // The forfeits window announced the change itself; the session reads anew whether winners remain.
    RereadWinners();
    if (!FreeForCommand())
        return;
    if (m_state == DrawState::Results)
        m_view.StopMusic(); // the stage leaves the results listing, and its music with it
    m_view.StopScrollTimer();
    m_view.SetReturnBackEnabled(false);
    m_view.ShowPrompt(DrawPrompt);
    LoadCurrentPrize();
}

void DrawSession::RereadWinners() noexcept
{
    try {
        m_anyWinner = AnyWinner();
    } catch (...) {
        m_anyWinner.reset();
    }
}

void DrawSession::MenuRestartDraw()
{
    // Not while names roll: the roll is stopped or cancelled first.
    if (FreeForCommand() && !m_rollRunning)
        RestartDraw();
}

bool DrawSession::CancelRoll()
{
    if (!FreeForCommand() || !m_rollRunning)
        return false;
    BusyScope busy(*this);
    m_rollRunning = false;
    m_view.StopRollTimer();
    m_view.StopMusic();
    m_roundSet.clear();
    m_roundSetIds.clear();
    m_seedKey.clear();
    m_state = DrawState::Ready; // the same tier and round: StartRoll reads them again
    m_view.ShowPrompt(DrawPrompt);
    m_view.SetStatusText(RollCancelledStatus);
    return true;
}

void DrawSession::MenuLeaveResults()
{
    if (FreeForCommand())
        LeaveResults();
}
