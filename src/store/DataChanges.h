#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// What a change touched: the winners (a prize given or taken), the participants, the prize tiers.
enum class DataChange : unsigned
{
    Winners = 1U << 0U,
    Participants = 1U << 1U,
    Prizes = 1U << 2U,
};
Q_DECLARE_FLAGS(DataChangeSet, DataChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(DataChangeSet)

// The one change notice of the program: whatever stores or clears rows announces what it touched, and
// every window that shows such rows refreshes itself. No window relays another's news.
class DataChanges
{
public:
    DataChanges() = default;
    DataChanges(const DataChanges&) = delete;
    DataChanges& operator=(const DataChanges&) = delete;

    // Calls refresh after every change that touches one of which, for as long as context lives. A refresh
    // runs inside the application's error display: one that cannot read its rows shows why in its own box,
    // and the other listeners and the change's author go on.
    void Subscribe(const QObject* context, DataChangeSet which, std::function<void()> refresh);

    // Announces a change to every listener but the one of source (which shows its own result itself).
    // A listener's failure is shown, not passed on to the author.
    void Notify(DataChangeSet what, const QObject* source = nullptr);

private:
    struct Listener
    {
        QPointer<const QObject> context;
        DataChangeSet which;
        std::function<void()> refresh;
    };
    std::vector<Listener> m_listeners;
};
