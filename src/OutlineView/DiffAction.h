#pragma once

#include "TextForm.h"

#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

namespace outline {

// One difference between two versions of a tree, for one element identity: inserted, removed, or
// moved to another place. Parents are copies of whole elements taken from the tree concerned;
// none means the top level. Actions are plain values without equality; actions that name the
// same parent may share one copy of it.
template <class Index, class Element> class DiffAction {
public:
    using ID = std::remove_cvref_t<decltype(std::declval<const Element&>().id)>;
    using SharedParent = std::shared_ptr<const std::optional<Element>>;
    enum class Kind { moved, inserted, removed };

    static DiffAction moved(ID id, Index index, std::optional<Element> parent, Index newIndex,
                            std::optional<Element> newParent) {
        return moved(std::move(id), index, share(std::move(parent)), newIndex,
                     share(std::move(newParent)));
    }
    static DiffAction inserted(ID id, Index newIndex, std::optional<Element> newParent) {
        return inserted(std::move(id), newIndex, share(std::move(newParent)));
    }
    static DiffAction removed(ID id, Index index, std::optional<Element> parent) {
        return removed(std::move(id), index, share(std::move(parent)));
    }
    static DiffAction moved(ID id, Index index, SharedParent parent, Index newIndex,
                            SharedParent newParent) {
        return DiffAction(Kind::moved, std::move(id), index, std::move(parent), newIndex,
                          std::move(newParent));
    }
    static DiffAction inserted(ID id, Index newIndex, SharedParent newParent) {
        return DiffAction(Kind::inserted, std::move(id), Index{}, none(), newIndex,
                          std::move(newParent));
    }
    static DiffAction removed(ID id, Index index, SharedParent parent) {
        return DiffAction(Kind::removed, std::move(id), index, std::move(parent), Index{}, none());
    }

    Kind kind() const { return kind_; }
    const ID& id() const { return id_; }
    // Place in the old tree; meaningful for moved and removed.
    Index index() const { return index_; }
    const std::optional<Element>& parent() const { return *parent_; }
    // Place in the new tree; meaningful for moved and inserted.
    Index newIndex() const { return newIndex_; }
    const std::optional<Element>& newParent() const { return *newParent_; }

    QString description() const {
        QString id = idText(id_);
        switch (kind_) {
        case Kind::removed:
            return id + QStringLiteral(" was removed from ") + place(parent(), index_);
        case Kind::inserted:
            return id + QStringLiteral(" was inserted into ") + place(newParent(), newIndex_);
        case Kind::moved:
            return id + QStringLiteral(" was moved from ") + place(parent(), index_) +
                   QStringLiteral(" to ") + place(newParent(), newIndex_);
        }
        return id;
    }

private:
    DiffAction(Kind kind, ID id, Index index, SharedParent parent, Index newIndex,
               SharedParent newParent)
        : kind_(kind), id_(std::move(id)), index_(index), parent_(std::move(parent)),
          newIndex_(newIndex), newParent_(std::move(newParent)) {}

    static SharedParent none() {
        static const SharedParent empty = std::make_shared<const std::optional<Element>>();
        return empty;
    }

    static SharedParent share(std::optional<Element> parent) {
        return std::make_shared<const std::optional<Element>>(std::move(parent));
    }

    static QString place(const std::optional<Element>& parent, Index index) {
        return optionalText(parent) + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    }

    Kind kind_;
    ID id_;
    Index index_;
    SharedParent parent_;
    Index newIndex_;
    SharedParent newParent_;
};

} // namespace outline
