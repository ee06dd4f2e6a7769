import QtQuick

// A popup made the first time it is asked for, not with its page: a dialog or a menu costs more
// than a screenful of rows (some 120 KiB each), and most are never opened. `make()` answers it,
// made once and kept, a child of this item as if it had been declared here:
// `OnDemand { id: alert; Dialog { ... } }`, then `alert.make().open()`.
Item {
    id: holder

    default property Component component
    // Null until made.
    property QtObject made: null

    function make(): QtObject {
        if (!holder.made)
            holder.made = holder.component.createObject(holder);
        return holder.made;
    }
}
