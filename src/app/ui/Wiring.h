#pragma once

#include "app/UserInterface.h"

#include <QObject>

#include <functional>
#include <type_traits>

// Connects a control's signal to a handler of the window that owns it, so that a window's wiring reads
// as a table of control, event and handler. The handler runs inside the application's error display
// (RunHandler): an error it raises is shown and the program goes on. The handler is a member function
// of receiver (taking the signal's arguments or none) or any callable.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection OnEvent(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](const auto&... args) {
        RunHandler([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(args)...>)
                    std::invoke(handler, receiver, args...);
                else
                    std::invoke(handler, receiver);
            } else {
                if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                    std::invoke(handler, args...);
                else
                    std::invoke(handler);
            }
        });
    });
}
