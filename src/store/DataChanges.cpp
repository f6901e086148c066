#include "store/DataChanges.h"

#include "app/UserInterface.h"

#include <algorithm>

void DataChanges::Subscribe(const QObject* context, DataChangeSet which, std::function<void()> refresh)
{
    m_listeners.push_back({context, which, std::move(refresh)});
}

void DataChanges::Notify(DataChangeSet what, const QObject* source)
{
    std::erase_if(m_listeners, [](const Listener& listener) { return listener.context.isNull(); });
    // A copy: a refresh may let events run, and one of them may subscribe or notify in turn.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners) {
        if (listener.context.isNull() || listener.context == source || !(listener.which & what))
            continue;
        RunHandler(listener.refresh);
    }
}
