#pragma once
// Turns a request into the action that carries it out: a table from request
// type to a constructor, with one row per action class.

#include "harness/Action.h"

#include <functional>
#include <memory>
#include <unordered_map>

class ActionTable {
public:
    using Constructor = std::function<std::unique_ptr<Action>(wxEvtHandler* handler, int eventId, bool debug)>;

    void Add(int type, Constructor constructor);
    // A class constructed with (handler, event id).
    template <typename T>
    void Add(int type)
    {
        Add(type, [](wxEvtHandler* handler, int eventId, bool) { return std::make_unique<T>(handler, eventId); });
    }
    // A class that also needs the debug flag while it reads its options:
    // constructed with (handler, event id, debug).
    template <typename T>
    void AddWithDebug(int type)
    {
        Add(type, [](wxEvtHandler* handler, int eventId, bool debug) {
            return std::make_unique<T>(handler, eventId, debug);
        });
    }

    // Null for a type without a row.
    const Constructor* Find(int type) const;

    // The actions of the harness.
    static const ActionTable& Standard();

private:
    std::unordered_map<int, Constructor> rows_;
};

// A new action for the request with its options read and the debug flag set,
// or null: silently for a type without a row, with an error for a row whose
// action carries no type.
std::unique_ptr<Action> ActionFactory(const MessageData& request, wxEvtHandler* handler, int eventId, bool debug,
                                      const ActionTable& table = ActionTable::Standard());
